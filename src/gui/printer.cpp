/*
 * Prints a listing through Qt. print_on opens a QPainter on the printer and measures the
 * fixed-pitch body font at the printer's resolution. It hands those measures, together with a
 * PainterDevice, to print_listing, which places the pieces and calls back into the device for each
 * page break, text and rule. printer only lets the operator choose a printer before calling
 * print_on. The painter stays begun for as long as print_listing draws, and every font is bound to
 * the printer, so the measures match what gets painted.
 */
#include "gui/printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "gui/qt_text.h"

namespace warden {

namespace {

QFont body_font() {
    QFont font(QStringLiteral("monospace"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QFont title_font() {
    QFont font(QStringLiteral("Arial"), 12, QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The listing's pieces painted on the printer; y is the top of a line.
class PainterDevice final : public listing_device {
public:
    // Both ascents are measured once, with fonts bound to the printer device, so each text call
    // only adds a constant to y.
    PainterDevice(QPrinter& device, QPainter& painter)
        : device_(device),
          painter_(painter),
          title_(title_font(), &device),
          body_(body_font(), &device),
          title_ascent_(QFontMetrics(title_, &device).ascent()),
          body_ascent_(QFontMetrics(body_, &device).ascent()) {}

    void new_page() override { device_.newPage(); }

    void title_text(int x, int y, std::string_view text) override {
        painter_.setFont(title_);
        // drawText takes the baseline as its y, so the ascent turns the listing's top-of-line y
        // into a baseline: y 300 with an ascent of 40 draws at 340.
        painter_.drawText(x, y + title_ascent_, qt_text(text));
    }

    void body_text(int x, int y, std::string_view text) override {
        painter_.setFont(body_);
        painter_.drawText(x, y + body_ascent_, qt_text(text));
    }

    void rule(int x0, int x1, int y) override {
        // The pen is set on every call, in printer pixels, so a rule's width does not depend on
        // earlier drawing.
        painter_.setPen(QPen(Qt::black, 2, Qt::SolidLine));
        painter_.drawLine(x0, y, x1, y);
    }

private:
    QPrinter& device_;
    QPainter& painter_;
    QFont title_;
    QFont body_;
    int title_ascent_;
    int body_ascent_;
};

}  // namespace

unsigned print_on(QPrinter& device, const listing& l) {
    device.setDocName(qt_text(l.doc_name));
    QPainter painter;
    // When the painter cannot begin on the device, nothing is drawn and the page count is 0.
    if (!painter.begin(&device)) return 0;
    painter.setBackgroundMode(Qt::TransparentMode);
    // A copy of the font bound to the device gives line height and character width in printer
    // pixels, the same unit as device.height(), which the layout divides into pages.
    const QFontMetrics body(QFont(body_font(), &device), &device);
    const listing_metrics metrics{body.height(), body.averageCharWidth(), device.height()};
    PainterDevice paint(device, painter);
    const unsigned pages = print_listing(l, metrics, paint);
    painter.end();
    return pages;
}

void printer(QWidget* owner, const listing& l) {
    QPrinter device(QPrinter::HighResolution);
    QPrintDialog dialog(&device, owner);
    // A cancelled dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    print_on(device, l);
}

}  // namespace warden
