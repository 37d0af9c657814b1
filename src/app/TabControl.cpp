#include "TabControl.h"

#include <QFrame>
#include <QPaintEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace {

// Every tab has the same width, however narrow its text.
class FixedWidthTabBar : public QTabBar {
 public:
  FixedWidthTabBar(int tabWidth, QWidget* parent) : QTabBar(parent), tabWidth_(tabWidth) {}

 protected:
  QSize tabSizeHint(int index) const override {
    return {tabWidth_, QTabBar::tabSizeHint(index).height()};
  }
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

  // Styles reserve a padding that a narrow tab cannot spare; the text is centred over the whole
  // tab instead, the selected tab's shape drawn last so that it lies on top.
  void paintEvent(QPaintEvent* event) override {
    QStylePainter painter(this);
    const int selected = currentIndex();
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < count(); ++i) {
        if ((i == selected) != (pass == 1)) continue;
        QStyleOptionTab option;
        initStyleOption(&option, i);
        if (!option.rect.intersects(event->rect())) continue;
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.setPen(option.palette.color(QPalette::WindowText));
        painter.drawText(option.rect, Qt::AlignCenter, option.text);
      }
    }
  }

 private:
  int tabWidth_;
};

}  // namespace

TTabControl::TTabControl(const QStringList& tabs, int tabWidth, QWidget* parent) : QWidget(parent) {
  page_ = new QFrame(this);
  page_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  page_->setAutoFillBackground(true);

  bar_ = new FixedWidthTabBar(tabWidth, this);
  bar_->setExpanding(false);
  bar_->setElideMode(Qt::ElideNone);
  bar_->setUsesScrollButtons(true);  // one row: the tabs that do not fit scroll
  bar_->setDrawBase(false);
  for (const QString& text : tabs)
    bar_->addTab(text);
  bar_->setCurrentIndex(0);
  connect(bar_, &QTabBar::currentChanged, this, &TTabControl::OnCurrentChanged);
}

int TTabControl::TabCount() const {
  return bar_->count();
}

void TTabControl::SetTabIndex(int index) {
  if (index < 0 || index >= bar_->count()) return;
  programmatic_ = true;
  bar_->setCurrentIndex(index);
  programmatic_ = false;
  tabIndex_ = index;
}

void TTabControl::OnCurrentChanged(int index) {
  if (programmatic_ || index < 0) return;
  emit Changing();
  tabIndex_ = index;
  emit Change();
}

void TTabControl::resizeEvent(QResizeEvent*) {
  const int tabHeight = bar_->sizeHint().height();
  bar_->setGeometry(0, 0, width(), tabHeight);
  // The page begins right under the tabs, which overlap its top edge by one pixel.
  page_->setGeometry(0, tabHeight - 1, width(), height() - tabHeight + 1);
  page_->lower();
}
