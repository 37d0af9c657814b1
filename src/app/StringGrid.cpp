#include "StringGrid.h"

#include <algorithm>
#include <climits>

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// The platform grid writes every keystroke of its cell editor into the cell at once, so that a
// cell still being edited counts with the text it shows. Qt commits only when the editor closes.
class LiveCommitDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      auto* self = const_cast<LiveCommitDelegate*>(this);
      QObject::connect(line, &QLineEdit::textEdited, self,
                       [self, line] { emit self->commitData(line); });
    }
    return editor;
  }
};

}  // namespace

TStringGrid::TStringGrid(int colCount, int rowCount, QWidget* parent)
    : QTableWidget(rowCount - 1, colCount - 1, parent) {
  setItemDelegate(new LiveCommitDelegate(this));
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);

  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->viewport()->installEventFilter(this);
  }
  // The corner is fixed cell (0, 0): it must not select everything, only report double clicks.
  if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    corner->installEventFilter(this);
  }

  // Fixed cells start empty (Qt would number the rows), value cells as empty texts.
  QStringList none;
  for (int c = 1; c < colCount; ++c)
    none << QString();
  setHorizontalHeaderLabels(none);
  none.clear();
  for (int r = 1; r < rowCount; ++r)
    none << QString();
  setVerticalHeaderLabels(none);
  for (int r = 0; r < rowCount - 1; ++r) {
    for (int c = 0; c < colCount - 1; ++c)
      setItem(r, c, new QTableWidgetItem());
  }
  if (rowCount > 1 && colCount > 1) SetCurrentCell(1, 1);
}

QTableWidgetItem* TStringGrid::ValueItem(int col, int row) const {
  if (col < 1 || row < 1) return nullptr;
  return item(row - 1, col - 1);
}

QString TStringGrid::Cells(int col, int row) const {
  if (col == 0 && row == 0) return QString();
  QTableWidgetItem* cell = nullptr;
  if (row == 0) {
    cell = horizontalHeaderItem(col - 1);
  } else if (col == 0) {
    cell = verticalHeaderItem(row - 1);
  } else {
    cell = ValueItem(col, row);
  }
  return cell ? cell->text() : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
  if (col < 0 || row < 0 || col > columnCount() || row > rowCount()) return;
  if (col == 0 && row == 0) return;  // the corner holds no text
  if (row == 0) {
    setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
  } else if (col == 0) {
    setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
  } else if (QTableWidgetItem* cell = ValueItem(col, row)) {
    // An editor still open on this cell would later write its old text over the new one.
    if (state() == EditingState && currentItem() == cell) HideEditor();
    cell->setText(text);
  }
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  if (!(options & goEditing)) HideEditor();
  setEditTriggers((options & goEditing)
                      ? (QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked)
                      : QAbstractItemView::NoEditTriggers);
  if (options & goRangeSelect) {
    setSelectionMode(QAbstractItemView::ContiguousSelection);
  } else {
    // Without range selection the selection is the current cell alone.
    setSelectionMode(QAbstractItemView::SingleSelection);
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
      selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
  }
  setShowGrid(options & (goVertLine | goHorzLine));
  verticalScrollBar()->setTracking(options & goThumbTracking);
  horizontalScrollBar()->setTracking(options & goThumbTracking);
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col == 0) {
    verticalHeader()->setFixedWidth(width);
  } else {
    setColumnWidth(col - 1, width);
  }
}

void TStringGrid::SetDefaultRowHeight(int height) {
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(height);
  horizontalHeader()->setFixedHeight(height);
}

TGridRect TStringGrid::Selection() const {
  TGridRect rect;
  const QItemSelection ranges = selectionModel()->selection();
  if (ranges.isEmpty()) {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return rect;
    rect.Left = rect.Right = current.column() + 1;
    rect.Top = rect.Bottom = current.row() + 1;
    return rect;
  }
  // The platform grid keeps one rectangle; Qt may split one into several ranges.
  rect.Left = rect.Top = INT_MAX;
  rect.Right = rect.Bottom = -1;
  for (const QItemSelectionRange& range : ranges) {
    rect.Left = std::min(rect.Left, range.left() + 1);
    rect.Right = std::max(rect.Right, range.right() + 1);
    rect.Top = std::min(rect.Top, range.top() + 1);
    rect.Bottom = std::max(rect.Bottom, range.bottom() + 1);
  }
  return rect;
}

void TStringGrid::SetCurrentCell(int col, int row) {
  setCurrentCell(row - 1, col - 1, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::HideEditor() {
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      emit DblClick();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      // The corner is no button here; headers keep their presses (they select nothing).
      if (qobject_cast<QAbstractButton*>(watched)) return true;
      break;
    default:
      break;
  }
  return QTableWidget::eventFilter(watched, event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click toggles the window's input mode; it neither edits nor selects here.
  event->accept();
  emit DblClick();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // Esc and Enter belong to the window's cancel and default buttons.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
      event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QTableWidget::keyPressEvent(event);
}
