/*
 * Keeps a list window's rows in a table model that owns PINFO rows, shown in a flat tree view with
 * single selection of whole rows; clicking the header sorts. Each row carries a pid, the record
 * index it stands for. The free functions address rows either by pid or by position in the current
 * order, and these differ after a sort. nb_colonne holds the column count of the last view made,
 * and AddProcessItem and ModifiItem trim rows to it.
 */
#include "gui/list_view.h"

#include <QHeaderView>
#include <algorithm>
#include <numeric>

#include "gui/column_order.h"
#include "gui/qt_text.h"
#include "res/string_table.h"

namespace warden {

ListView* hWndList = nullptr;
// Shared by every view and set by the latest CreateListView, so rows added to an earlier view are
// trimmed to the latest view's count.
int nb_colonne = 0;

ListModel::ListModel(ColumnTable columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

int ListModel::rowCount(const QModelIndex& parent) const {
    // A flat model: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// A cell keeps its blanks, but trailing blanks are not drawn: a blank-only cell wider than its
// column would otherwise be elided to "…".
QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    std::string_view text = cell_text(*rows_[index.row()], index.column());
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return qt_text(text);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return {};
    return qt_text(load_string(columns_[section].title));
}

void ListModel::insert_row(int position, std::unique_ptr<PINFO> row) {
    position = std::clamp(position, 0, static_cast<int>(rows_.size()));
    beginInsertRows({}, position, position);
    rows_.insert(rows_.begin() + position, std::move(row));
    endInsertRows();
}

void ListModel::replace_row(int position, const PINFO& row) {
    *rows_[position] = row;
    // Only the row's cells are reported changed; the row stays where it is even if its sort
    // column's value changed.
    emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}

void ListModel::remove_row(int position) {
    beginRemoveRows({}, position, position);
    rows_.erase(rows_.begin() + position);
    endRemoveRows();
}

void ListModel::renumber_after(std::int16_t deleted_pid) {
    // After the record of deleted_pid is deleted, every greater pid moves down one to match the
    // shifted record indices; the row order is untouched.
    for (auto& row : rows_)
        if (row->pid > deleted_pid) --row->pid;
}

void ListModel::sort_by(int c) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the selection and the current item, are remembered by row
    // pointer before the reorder and then mapped to wherever that row lands.
    const QModelIndexList before = persistentIndexList();
    std::vector<const PINFO*> moved;
    moved.reserve(before.size());
    for (const QModelIndex& i : before)
        moved.push_back(rows_[i.row()].get());
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows_.size());
    for (const auto& row : rows_)
        keys.push_back(sort_key(cell_text(*row, c)));
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable on collation keys, so equal cells keep their previous order.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a].compare(keys[b]) < 0;
    });
    std::vector<std::unique_ptr<PINFO>> sorted;
    sorted.reserve(rows_.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
    // The selection follows its row to the row's new place.
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const auto at = std::find_if(rows_.begin(), rows_.end(),
                                     [&](const auto& r) { return r.get() == moved[k]; });
        after.push_back(index(static_cast<int>(at - rows_.begin()), before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ListView::ListView(ColumnTable columns, QWidget* parent)
    : QTreeView(parent), model_(columns, this) {
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        header()->resizeSection(c, columns[c].width);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListView_OnColumnClick(this, c); });
}

ListView* CreateListView(QWidget* dialog, ColumnTable columns, int control_id) {
    auto* list = new ListView(columns, dialog);
    list->setObjectName(QString::number(control_id));
    nb_colonne = static_cast<int>(columns.size());
    return list;
}

void fit_columns(ListView* list) {
    QHeaderView* header = list->header();
    header->setResizeContentsPrecision(200);  // rows share their column widths: a sample suffices
    for (int c = 0; c < header->count(); ++c) {
        const QAbstractItemView* view = list;
        const int needed = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        // A column is widened, never narrowed: at width 80 with cells needing 120 it becomes 120,
        // and with cells needing 50 it stays 80.
        if (needed > header->sectionSize(c)) header->resizeSection(c, needed);
    }
}

bool Nam_colonn(const ListView* list, int c, QString& out) {
    out.clear();
    // A null view or an out-of-range column returns false and leaves out empty.
    if (!list || c < 0 || c >= list->rows().columnCount()) return false;
    out = list->rows().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return true;
}

bool AddProcessItem(ListView* list, PINFO row) {
    if (!list) return false;
    trim_columns(row, nb_colonne);
    // The row is inserted at position pid, clamped to the row count, so rows filled in pid order
    // land in order. After a sort, a new row goes to its pid's position rather than its sorted
    // place.
    list->rows().insert_row(row.pid, std::make_unique<PINFO>(row));
    return true;
}

bool ModifiItem(ListView* list, PINFO row) {
    int position = -1;
    // The selected row is replaced, whatever pid the new row carries; with no selection nothing
    // changes and false is returned.
    ListView_GetSelectedPid(list, &position);
    if (position < 0) return false;
    trim_columns(row, nb_colonne);
    list->rows().replace_row(position, row);
    return true;
}

void ListView_OnColumnClick(ListView* list, int c) {
    if (list) list->rows().sort_by(c);
}

void ListViewsetisource(ListView* list, int position) {
    const int p = ListView_Pid(list, position);
    // Renumbering uses the pid of the row still at position, so it must run before
    // ListView_DeleteItem removes that row.
    if (p < 0) return;
    list->rows().renumber_after(static_cast<std::int16_t>(p));
}

void ListView_DeleteItem(ListView* list, int position) {
    if (list && position >= 0 && position < list->rows().rowCount())
        list->rows().remove_row(position);
}

int ListView_GetSelectedPid(const ListView* list, int* position) {
    if (position) *position = -1;
    if (!list || !list->selectionModel()) return -1;
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty()) return -1;
    // Only one row can be selected, so the first selected row is the selection; its position is in
    // the current, possibly sorted, order.
    const int at = selected.front().row();
    if (position) *position = at;
    return list->rows().row(at).pid;
}

int ListView_Pid(const ListView* list, int position) {
    // The -1 for a position past the end is what stops the pid collection in ListDialog::shown.
    if (!list || position < 0 || position >= list->rows().rowCount()) return -1;
    return list->rows().row(position).pid;
}

}  // namespace warden
