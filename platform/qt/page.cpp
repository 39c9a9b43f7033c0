// TPage on Qt: a plain widget that places the template's controls and, when
// resized, moves the edges that follow its own.
#include "platform/page.h"

#include <algorithm>
#include <vector>

#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include "platform/qt/dlu.h"

namespace quelt {
namespace {

// A control and where the template puts it, in pixels.
struct TPlaced {
    // Goes null by itself when the control is deleted, so resizeEvent can skip it.
    QPointer<QWidget> Control;
    QRect Rect;
    unsigned Style;
};

class TPageWidget : public QWidget {
  public:
    TPageWidget(QWidget* parent, const TDialogTemplate& tmpl) : QWidget(parent) {
        setObjectName(QStringLiteral("page%1").arg(tmpl.Number));
        setFont(TDluConverter::DialogFont(tmpl.PointSize));
        const TDluConverter dlu(font());
        // The template's size in pixels, the fixed point from which resizeEvent measures growth.
        // It is set before resize so that a resize event finds it in place.
        base_ = QSize(dlu.X(tmpl.Rect.W), dlu.Y(tmpl.Rect.H));
        resize(base_);
    }

    void Place(QWidget* control, unsigned style) {
        // Records the geometry the control has at this moment, which has to be the one that
        // belongs to base_. Called after the page has grown, it would count that growth twice.
        placed_.push_back({control, control->geometry(), style});
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The offsets run from the base size, not from the last one, so nothing adds up over many
        // resizes. With a base width of 400, a 100 wide kGrowRight control is 150 at 450, 0 at 250
        // and 100 again at 400.
        const int dx = width() - base_.width(), dy = height() - base_.height();
        for (const TPlaced& p : placed_) {
            if (!p.Control || !(p.Style & (kGrowRight | kGrowDown | kMoveRight))) continue;
            QRect r = p.Rect;
            if (p.Style & kMoveRight) r.moveLeft(r.left() + dx);
            if (p.Style & kGrowRight) r.setWidth(std::max(0, r.width() + dx));
            if (p.Style & kGrowDown) r.setHeight(std::max(0, r.height() + dy));
            p.Control->setGeometry(r);
        }
    }

  private:
    QSize base_;
    std::vector<TPlaced> placed_;
};

}  // namespace

struct TPage::TBackendState {
    QPointer<QWidget> Window;
};

TPage::TPage(TWindowHandle parent, const TDialogTemplate& tmpl)
    : backend_(std::make_unique<TBackendState>()) {
    auto* page = new TPageWidget(parent, tmpl);
    window_ = page;
    backend_->Window = page;
    MakeControls(tmpl, page);
    // MakeControls has to run first: ControlAt(i) is paired with the template's i-th entry to find
    // its style.
    for (std::size_t i = 0; i < tmpl.Controls.size(); ++i)
        page->Place(ControlAt(i), tmpl.Controls[i].Style);
    // The TAB key visits the tab stops in their order, as on a dialog.
    QWidget* previous = nullptr;
    // An id without a widget is skipped and previous stays, so the chain links its neighbours:
    // with 1, 2, 3 and no widget for 2, TAB goes from 1 to 3.
    for (int id : TabOrderOf(tmpl)) {
        QWidget* w = Control(id);
        if (!w) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

TPage::~TPage() {
    // The controls are forgotten while the widget still stands. If Qt has deleted the page with
    // its parent, the pointer is null and the delete does nothing.
    ForgetControls();
    delete backend_->Window.data();
}

void TPage::BindNotify(int id, TNotify code, THandler handler) {
    notifications_[static_cast<std::size_t>(code)].Bind(id, std::move(handler));
}

void TPage::ControlNotify(int id, TNotify code) {
    notifications_[static_cast<std::size_t>(code)].Dispatch(id);
}

}  // namespace quelt
