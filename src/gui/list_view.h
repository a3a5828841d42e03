// The report-style list of a list window: one row per record, cut into the columns of a column
// table, sorted on a header click, with the index of the record (pid) carried by each row so
// that sorting never loses which record a row shows.
#pragma once

#include <QAbstractTableModel>
#include <QTreeView>
#include <memory>
#include <vector>

#include "lists/column_tables.h"
#include "lists/pinfo.h"

namespace warden {

class ListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(ColumnTable columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const PINFO& row(int position) const { return *rows_[position]; }
    // Inserts a trimmed row at a position; a position past the end appends.
    void insert_row(int position, std::unique_ptr<PINFO> row);
    void replace_row(int position, const PINFO& row);
    void remove_row(int position);
    void renumber_after(std::int16_t deleted_pid);
    // Ascending on column c in the order of column_order.h, rows of equal cells keeping their
    // order.
    void sort_by(int c);

private:
    ColumnTable columns_;
    std::vector<std::unique_ptr<PINFO>> rows_;
};

class ListView final : public QTreeView {
    Q_OBJECT
public:
    ListView(ColumnTable columns, QWidget* parent);
    ListModel& rows() { return model_; }
    const ListModel& rows() const { return model_; }

private:
    ListModel model_;
};

// The one list of the open list window, nullptr when there is none, and its column count.
extern ListView* hWndList;
extern int nb_colonne;

// A new list over the dialog, with the columns of the table; sets nb_colonne.
ListView* CreateListView(QWidget* dialog, ColumnTable columns, int control_id);

// Widens the columns whose rows or title would not fit in the table's width with this font, so
// that no cell shows cut short when the list opens.
void fit_columns(ListView* list);

// Title of column c into out; false, with out emptied, when there is no such column.
bool Nam_colonn(const ListView* list, int c, QString& out);

// Adds the row at position pid (past the end: at the end), trimmed to its cells.
bool AddProcessItem(ListView* list, PINFO row);
// Replaces the selected row with this one, trimmed; false without a selected row.
bool ModifiItem(ListView* list, PINFO row);
// Sorts the rows by column c, ascending.
void ListView_OnColumnClick(ListView* list, int c);
// After the record of the row at this position was deleted: every pid above its pid drops by one.
void ListViewsetisource(ListView* list, int position);
// Removes the row at a position.
void ListView_DeleteItem(ListView* list, int position);
// pid of the selected row, with its position in *position; -1 (position -1) without one.
int ListView_GetSelectedPid(const ListView* list, int* position = nullptr);
// pid of the row shown at a position; -1 past the last row.
int ListView_Pid(const ListView* list, int position);

}  // namespace warden
