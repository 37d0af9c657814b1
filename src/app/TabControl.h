// A tab control in the manner of the platform the window was designed for: one row of tabs of a
// fixed width above a page whose children belong to the control itself (their positions count
// from the control's top-left corner, tabs included).
//
// Changing and Change come only from the user: Changing while TabIndex() still names the tab
// being left, Change once it names the new one. SetTabIndex from the program raises neither.
#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;
class QFrame;

class TTabControl : public QWidget {
  Q_OBJECT

 public:
  TTabControl(const QStringList& tabs, int tabWidth, QWidget* parent = nullptr);

  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);
  int TabCount() const;

  QTabBar* TabBar() const { return bar_; }

 signals:
  void Changing();
  void Change();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnCurrentChanged(int index);

  QTabBar* bar_ = nullptr;
  QFrame* page_ = nullptr;
  int tabIndex_ = 0;
  bool programmatic_ = false;
};
