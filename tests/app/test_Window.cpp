// The main window driven as a user drives it: clicks, keys and double clicks on the real TForm1,
// on the offscreen platform, with the program's folder in a scratch folder.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "EscapeKeyProbe.h"
#include "MyFunc.h"
#include "StringGrid.h"
#include "TabControl.h"
#include "Unit1.h"
#include "jww/JwwGaibu.h"
#include "layers/SettingsFile.h"

namespace {

// Each hint names the mode that the next double click leads to, not the current one: this text
// shows while `sgmode` is false.
const QString kRangeSelectHint =
    QStringLiteral(u"表をダブルクリックすると範囲選択モードになります");
// The three ideographic spaces at the end are part of the text that the tests compare.
const QString kNormalInputHint =
    QStringLiteral(u"表をダブルクリックすると通常入力モードになります\u3000\u3000\u3000");

// A small drawing: lines of colours 3, 105 and 1, a point, a text and a dimension of colour 3,
// a solid of colour 4 and one of the arbitrary colour; everything on layer group 1, layer 1.
const char kDrawing[] =
    "hq\r\n"
    "lg1\r\nly1\r\n"
    "lc3\r\n 0 0 10 0\r\n"
    "lc105\r\n 0 1 10 1\r\n"
    "lc1\r\n 0 2 10 2\r\n"
    "pn3\r\npt 5 5\r\n"
    "cn0 2 2 0 3\r\nch 0 0 1 0 \"text\r\n"
    "lc3\r\nmsg\r\n 0 -5 10 -5\r\ncs 5 -5 1 0 \"10\r\n"
    "lc4\r\nsl 0 0 1 0 1 1 0 1\r\n"
    "lc10 255\r\nsl 2 0 3 0 3 1 2 1\r\n";

// A file that cannot be opened gives the same empty result as an empty file, so a test that cares
// about the difference has to check existence itself.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// A failed QVERIFY or QCOMPARE normally returns from this helper alone: the test is marked as
// failed, but its caller runs on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Answers the confirmation dialog that the next click opens.
enum class Answer { Yes, No, Escape, CloseBox };

// Holds copies of what the dialog showed, so that a test can compare them after the box has been
// closed.
struct SeenDialog {
  QString title, text, yes, no;
  bool yesIsDefault = false;
};

// Call this before the click. The click does not return while the modal box is open, so the zero
// timer fires inside the box's own event loop and answers it there. `seen` is kept as a pointer
// and must live until then.
void AnswerNextDialog(Answer answer, SeenDialog* seen) {
  QTimer::singleShot(0, [answer, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    const QList<QAbstractButton*> buttons = box->buttons();
    QCOMPARE(buttons.size(), 2);
    // Buttons added with a caption and a role have no standard-button value, so this lookup can
    // give null; the loop then finds both buttons by their roles.
    QAbstractButton* yes = box->button(QMessageBox::Yes);
    QAbstractButton* no = nullptr;
    for (QAbstractButton* b : buttons) {
      if (box->buttonRole(b) == QMessageBox::YesRole) yes = b;
      if (box->buttonRole(b) == QMessageBox::NoRole) no = b;
    }
    QVERIFY(yes && no);
    // Everything is copied before the answer is given, because the answer closes the box.
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->yes = yes->text();
    seen->no = no->text();
    seen->yesIsDefault = box->defaultButton() == yes;
    // Each way out ends the box's event loop and so lets the blocked click return. Escape and the
    // close box are sent as a key and a close, to show that neither counts as Yes.
    switch (answer) {
      case Answer::Yes:
        yes->click();
        break;
      case Answer::No:
        no->click();
        break;
      case Answer::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      case Answer::CloseBox:
        box->close();
        break;
    }
  });
}

// Records the status texts in the order the status line painted them.
class PaintedTexts : public QObject {
 public:
  // Recording starts here, so a text painted earlier is missing from the list unless it is painted
  // again. Create the recorder just before the action under test.
  explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A repaint of the same text adds nothing, but a text that comes back after another one counts
    // again: A, A, B, A is recorded as A, B, A.
    if (watched == label_ && event->type() == QEvent::Paint &&
        (texts.isEmpty() || texts.last() != label_->text())) {
      texts << label_->text();
    }
    // False passes the event on, so the label still paints itself.
    return false;
  }

 private:
  QLabel* label_;
};

}  // namespace

// Lets Answer be the type of a test data column. The macro has to stand at global scope, outside
// the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Answer)

class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Members are destroyed in reverse order, so the window goes before the folder that holds its
  // files; cleanup() keeps the same order.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TForm1> form_;

  QString PathOf(const QString& name) const { return dir_->filePath(name); }
  QString TempFile() const { return PathOf(QStringLiteral("JWC_TEMP.TXT")); }
  // The window derives this name from its program path: "w418" in the scratch folder gives
  // "w418.dat" beside it.
  QString DatFile() const { return PathOf(QStringLiteral("w418.dat")); }

  // The window as the program starts it, with its program file in the scratch folder.
  TForm1& Open() {
    // Settings and exchange files that a test needs must be written before this call, since the
    // window reads them as it opens. The returned reference is good until cleanup() or another
    // Open().
    form_ = std::make_unique<TForm1>(PathOf(QStringLiteral("w418")).toStdU16String());
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) qWarning("window not exposed");
    return *form_;
  }

  TStringGrid& Grid() { return *form_->StringGrid1; }

  // A user's click on tab `index`.
  void ClickTab(int index) {
    // Tab indexes count from 0 but the tables and LayN from 1, so ClickTab(1) shows table 2.
    QTabBar* bar = form_->TabControl1->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(form_->TabControl1->TabIndex(), index);
  }

  QPoint CellCentre(int col, int row) {
    // The grid's numbering gives column 0 and row 0 to the fixed cells, which the Qt model keeps
    // as headers. Cell (2, 15) is therefore model column 1, row 14.
    const QModelIndex index = Grid().model()->index(row - 1, col - 1);
    // Scrolling comes first because visualRect() is relative to the viewport: a row further down
    // would otherwise give a point outside it, and the click would miss.
    Grid().scrollTo(index);
    return Grid().visualRect(index).center();
  }

  void ClickCell(int col, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, mods, CellCentre(col, row));
  }

  // Types into a cell the way a user does: the first key opens the cell editor.
  void TypeIntoCell(int col, int row, const QString& text) {
    Grid().SetCurrentCell(col, row);
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_F2);
    // The open editor has taken the focus from the grid. The check below makes sure that the keys
    // go to a line edit and not to the grid.
    QWidget* editor = form_->focusWidget();
    QVERIFY(editor != &Grid() && qobject_cast<QLineEdit*>(editor));
    // The old text is selected and deleted first, so an empty `text` leaves an empty cell instead
    // of the former value.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    // The editor stays open on return. How the edit ends, by a tab switch, OK or a click
    // elsewhere, is left to the test.
    QTest::keyClicks(editor, text);
  }

  void DoubleClickGrid() {
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
  }

  // Leaves out the heading in row 0, so the list has kColourRows entries and compares directly
  // with a QStringList of that length.
  QStringList Column(int col) {
    QStringList cells;
    for (int row = 1; row <= kColourRows; ++row)
      cells << Grid().Cells(col, row);
    return cells;
  }

 private slots:
  // Runs before each test function and again for each of its data rows, so no file carries over
  // from one row to the next.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void cleanup() {
    form_.reset();
    dir_.reset();
  }

  void startsWithDefaultsWithoutSettingsFile() {
    WriteBytes(TempFile(), kDrawing);
    TForm1& form = Open();

    QCOMPARE(form.pos(), QPoint(50, 50));
    QCOMPARE(form.TabControl1->TabIndex(), 0);
    QCOMPARE(form.TabControl1->TabBar()->currentIndex(), 0);
    QCOMPARE(form.LayN, 1);
    QVERIFY(form.Edit1->text().isEmpty());
    for (QCheckBox* box :
         {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4, form.CheckBox5}) {
      QVERIFY(!box->isChecked());
    }
    QCOMPARE(Column(1), QStringList(kColourRows, QStringLiteral("-1")));
    QCOMPARE(Column(2), QStringList(kColourRows, QStringLiteral("-1")));
    QCOMPARE(form.LabelM->text(), kRangeSelectHint);
    QVERIFY(form.LabelM->alignment() & Qt::AlignHCenter);
    QVERIFY(!form.sgmode);
    // The bulk input is visible at the start although `sgmode` is false. It is hidden when a
    // second double click returns to normal input mode, so its visibility does not simply follow
    // the mode.
    QVERIFY(form.Edit2->isVisible() && form.LabelA2->isVisible());
    QVERIFY(form.JG != nullptr);
    QCOMPARE(form.JG->EntLineN, 3);  // the drawing was read from the program folder
    QCOMPARE(form.DatFile, DatFile().toStdU16String());
    QCOMPARE(form.size(), QSize(523, 361));
    QCOMPARE(form.windowTitle(), QStringLiteral(u"w418－線色→レイヤ変換"));
    QCOMPARE(form.TabControl1->TabCount(), 20);
    QCOMPARE(form.TabControl1->TabBar()->tabText(19), QStringLiteral(u"⑳"));
    // The captions' mnemonics: Alt+Y is OK, Alt+N Cancel.
    QCOMPARE(form.Button1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Y));
    QCOMPARE(form.Button2->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N));
  }

  // Rows 1 to 8 are the line colours, 9 the auxiliary colour, 10 solids of arbitrary colour, and
  // row 10 + n is SXF colour n, which makes 266 the last row.
  void labelsTheGridsFixedCells() {
    Open();
    const struct {
      int col, row;
      const char16_t* label;
    } cases[] = {
        {0, 0, u""},
        {1, 0, u"レイヤグループ"},
        {2, 0, u"レイヤ"},
        {0, 1, u"線色 1"},
        {0, 8, u"線色 8"},
        {0, 9, u"補助線色"},
        {0, 10, u"ｿﾘｯﾄﾞ任意色"},
        {0, 11, u"SXF線色 1"},
        {0, 266, u"SXF線色 256"},
    };
    for (const auto& c : cases) {
      QCOMPARE(Grid().Cells(c.col, c.row), QString::fromUtf16(c.label));
    }
    // The fixed cells are Qt's headers; the vertical one must not number the rows itself.
    QCOMPARE(Grid().model()->headerData(0, Qt::Vertical).toString(), QStringLiteral(u"線色 1"));
    // The counts leave out the fixed row and column, so the last valid row number equals the row
    // count.
    QCOMPARE(Grid().rowCount(), 266);
    QCOMPARE(Grid().columnCount(), 2);
  }

  // Tables 1 and 3 get different values, so that the grid's content shows which of them was
  // loaded. LayN 3 must select tab index 2.
  void startsFromSettingsFile() {
    TSettings settings;
    settings.Fmx = 120;
    settings.Fmy = 80;
    settings.switches.points = true;
    settings.switches.solids = true;
    settings.LayN = 3;
    settings.LayTbl[1].lgrp[1] = 7;
    settings.LayTbl[3].Comment = u"外構 A";
    settings.LayTbl[3].lgrp[1] = 5;
    settings.LayTbl[3].lay[266] = 15;
    QVERIFY(SaveSettingsFile(DatFile().toStdU16String(), settings));

    TForm1& form = Open();
    QCOMPARE(form.pos(), QPoint(120, 80));
    QCOMPARE(form.TabControl1->TabIndex(), 2);
    QCOMPARE(form.TabControl1->TabBar()->currentIndex(), 2);
    QCOMPARE(form.Edit1->text(), QStringLiteral(u"外構 A"));
    QCOMPARE(Grid().Cells(1, 1), QStringLiteral("5"));
    QCOMPARE(Grid().Cells(2, 266), QStringLiteral("15"));
    QCOMPARE(Grid().Cells(2, 1), QStringLiteral("-1"));
    // Check boxes 1 to 5 stand for points, texts, dimensions, solids and solids of arbitrary
    // colour, in that order.
    QVERIFY(form.CheckBox1->isChecked() && form.CheckBox4->isChecked());
    QVERIFY(!form.CheckBox2->isChecked() && !form.CheckBox3->isChecked() &&
            !form.CheckBox5->isChecked());
    // Selecting the saved tab raised no tab events: table 1 was not overwritten by the grid
    // that was still empty then.
    QCOMPARE(form.LayTbl[1].lgrp[1], 7);
    QCOMPARE(form.LayTbl[3].lgrp[1], 5);
  }

  // A cell holds -1 to 15. A number outside that range becomes -1, while text that is no number,
  // or none at all, becomes 0. Hexadecimal needs a "$" or "0x" in front: "$A" is 10, but "A" alone
  // is 0.
  void editedCellIsNormalisedByTabSwitch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("15") << "15"
                        << "15" << 15;
    QTest::newRow("16") << "16"
                        << "-1" << -1;
    QTest::newRow("-3") << "-3"
                        << "-1" << -1;
    QTest::newRow("-1") << "-1"
                        << "-1" << -1;
    QTest::newRow("abc") << "abc"
                         << "0" << 0;
    QTest::newRow("deleted") << ""
                             << "0" << 0;
    QTest::newRow("$A") << "$A"
                        << "10" << 10;
    QTest::newRow("0xA") << "0xA"
                         << "10" << 10;
    QTest::newRow("A alone") << "A"
                             << "0" << 0;
  }
  // Leaving a tab stores the grid in its table, and coming back fills the grid from that table.
  // The cell then shows the stored number and not the typed text.
  void editedCellIsNormalisedByTabSwitch() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    TForm1& form = Open();
    TypeIntoCell(2, 5, typed);
    form.Edit1->setText(QStringLiteral("memo"));
    ClickTab(1);  // the cell editor is still open: the cell counts with the text it shows
    // Grid column 1 is a table's `lgrp` and column 2 its `lay`, with the same row numbers, so cell
    // (2, 5) ends up in lay[5].
    QCOMPARE(form.LayTbl[1].lay[5], stored);
    QCOMPARE(form.LayTbl[1].Comment, std::u16string(u"memo"));
    QCOMPARE(Grid().Cells(2, 5), QStringLiteral("-1"));  // table 2 is untouched
    QVERIFY(form.Edit1->text().isEmpty());
    ClickTab(0);
    QCOMPARE(Grid().Cells(2, 5), shown);
    QCOMPARE(Grid().Cells(1, 5), QStringLiteral("-1"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("memo"));
    QCOMPARE(form.LayN, 1);  // only OK changes the current table
  }

  void doubleClickTogglesModeAnywhereInTheGrid_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("value cell") << "cell";
    QTest::newRow("fixed row") << "top";
    QTest::newRow("fixed column") << "left";
    QTest::newRow("corner") << "corner";
  }
  void doubleClickTogglesModeAnywhereInTheGrid() {
    QFETCH(QString, where);
    TForm1& form = Open();
    // The headings and the corner are widgets of their own, not part of the grid's viewport, so
    // each case sends its double click to a different widget.
    auto doubleClick = [&] {
      if (where == "cell") {
        DoubleClickGrid();
      } else if (where == "top") {
        QWidget* header = Grid().horizontalHeader()->viewport();
        QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(20, 5));
      } else if (where == "left") {
        QWidget* header = Grid().verticalHeader()->viewport();
        QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(20, 5));
      } else {
        auto* corner = Grid().findChild<QAbstractButton*>();
        QVERIFY(corner != nullptr);
        QTest::mouseDClick(corner, Qt::LeftButton, {}, QPoint(2, 2));
      }
    };

    // Set up after the window has opened, so the first entry is the text of the first toggle and
    // not the starting hint.
    PaintedTexts painted(form.LabelM);
    doubleClick();
    QVERIFY(form.sgmode);
    QCOMPARE(form.LabelM->text(), kNormalInputHint);
    QVERIFY(form.LabelM->alignment() & Qt::AlignRight);
    // The mask picks out the two mode options. The comparison shows that one is set and the other
    // is not: the modes exclude each other once a double click has happened.
    QCOMPARE(Grid().Options() & (goEditing | goRangeSelect), unsigned(goRangeSelect));
    QVERIFY(form.Edit2->isVisible() && form.LabelA2->isVisible());

    doubleClick();
    QVERIFY(!form.sgmode);
    QCOMPARE(form.LabelM->text(), kRangeSelectHint);
    QVERIFY(form.LabelM->alignment() & Qt::AlignHCenter);
    QCOMPARE(Grid().Options() & (goEditing | goRangeSelect), unsigned(goEditing));
    QVERIFY(!form.Edit2->isVisible() && !form.LabelA2->isVisible());

    doubleClick();
    QVERIFY(form.sgmode);
    // Each text was painted at once, in turn.
    QCOMPARE(painted.texts, QStringList({kNormalInputHint, kRangeSelectHint, kNormalInputHint}));
    // A double click neither edits nor selects a whole row or column.
    QVERIFY(!Grid().EditorMode());
    QCOMPARE(Column(1), QStringList(kColourRows, QStringLiteral("-1")));
  }

  // Follows one selection of two columns by eight rows through typing, deleting and storing, then
  // checks that normal input mode no longer extends a selection.
  void bulkInputFillsTheRangeSelection() {
    TForm1& form = Open();
    DoubleClickGrid();  // range-select mode
    ClickCell(1, 1);
    ClickCell(2, 8, Qt::ShiftModifier);
    const TGridRect rect = Grid().Selection();
    QCOMPARE(QList<int>({rect.Left, rect.Top, rect.Right, rect.Bottom}), QList<int>({1, 1, 2, 8}));

    // Cells cannot be edited in this mode.
    QTest::keyClick(&Grid(), Qt::Key_7);
    QVERIFY(!Grid().EditorMode());

    // The key goes to the bulk input field, not to the grid, and its text lands in all sixteen
    // selected cells.
    QTest::keyClick(form.Edit2, Qt::Key_3);
    for (int row = 1; row <= 8; ++row) {
      QCOMPARE(Grid().Cells(1, row), QStringLiteral("3"));
      QCOMPARE(Grid().Cells(2, row), QStringLiteral("3"));
    }
    QCOMPARE(Grid().Cells(1, 9), QStringLiteral("-1"));
    QTest::keyClick(form.Edit2, Qt::Key_2);  // every keystroke copies the whole text
    QCOMPARE(Grid().Cells(2, 8), QStringLiteral("32"));
    // The field goes from "32" to "3" to empty, and the empty text is copied into the cells as
    // well.
    QTest::keyClick(form.Edit2, Qt::Key_Backspace);
    QTest::keyClick(form.Edit2, Qt::Key_Backspace);
    QCOMPARE(Grid().Cells(1, 1), QString());
    ClickTab(1);
    QCOMPARE(form.LayTbl[1].lgrp[1], 0);  // an emptied cell stores as 0
    // Row 9 lies just below the selection and keeps its -1.
    QCOMPARE(form.LayTbl[1].lay[9], -1);

    // Back in normal input mode a Shift-click selects the one cell only.
    DoubleClickGrid();
    ClickCell(1, 2);
    ClickCell(2, 4, Qt::ShiftModifier);
    const TGridRect single = Grid().Selection();
    QCOMPARE(QList<int>({single.Left, single.Top, single.Right, single.Bottom}),
             QList<int>({2, 4, 2, 4}));
  }

  // Before the first double click the grid both edits and extends selections, unlike the two modes
  // that double clicks switch between.
  void initialStateEditsAndExtendsWithShiftArrows() {
    TForm1& form = Open();
    // Before the first double click: a typed key edits the current cell ...
    Grid().SetCurrentCell(1, 2);
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_9);
    QVERIFY(Grid().EditorMode());
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    QCOMPARE(Grid().Cells(1, 2), QStringLiteral("9"));
    // ... and Shift with the arrow keys extends the selection for the bulk input.
    Grid().SetCurrentCell(1, 1);
    // Two steps down and one to the right from (1, 1) cover columns 1 and 2 in rows 1 to 3; row 4
    // is checked as the first one outside.
    QTest::keyClick(&Grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&Grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&Grid(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(form.Edit2, QStringLiteral("12"));
    for (int row = 1; row <= 3; ++row) {
      QCOMPARE(Grid().Cells(1, row), QStringLiteral("12"));
      QCOMPARE(Grid().Cells(2, row), QStringLiteral("12"));
    }
    QCOMPARE(Grid().Cells(1, 4), QStringLiteral("-1"));
  }

  // The button column holds the number in the button's name: Button3 clears the layer groups,
  // Button4 the layers.
  void clearButtonsAskFirst_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("layer groups, Yes") << 3 << Answer::Yes << true;
    QTest::newRow("layer groups, No") << 3 << Answer::No << false;
    QTest::newRow("layers, Yes") << 4 << Answer::Yes << true;
    QTest::newRow("layers, No") << 4 << Answer::No << false;
    QTest::newRow("layers, Esc") << 4 << Answer::Escape << false;
    QTest::newRow("layers, close box") << 4 << Answer::CloseBox << false;
  }
  void clearButtonsAskFirst() {
    QFETCH(int, button);
    QFETCH(Answer, answer);
    QFETCH(bool, cleared);
    TSettings settings;
    settings.LayTbl[1].Comment = u"kept";
    // The two columns get different values, so clearing the wrong one, or both, would show.
    settings.LayTbl[1].lgrp.fill(3);
    settings.LayTbl[1].lay.fill(4);
    QVERIFY(SaveSettingsFile(DatFile().toStdU16String(), settings));
    const QByteArray savedSettings = ReadBytes(DatFile());
    WriteBytes(TempFile(), kDrawing);
    TForm1& form = Open();

    SeenDialog seen;
    AnswerNextDialog(answer, &seen);
    (button == 3 ? form.Button3 : form.Button4)->click();

    QCOMPARE(seen.title, QStringLiteral(u"確認"));
    const QString subject =
        button == 3 ? QStringLiteral(u"レイヤグループ") : QStringLiteral(u"レイヤ");
    QCOMPARE(
        seen.text,
        QStringLiteral(u"この設定画面の") + subject +
            QStringLiteral(u"設定をクリア(-1値化)します。よろしいですか？\n"
                           u"（※画面切替／[OK]をせず[キャンセル]をした場合は保存されません）"));
    QCOMPARE(seen.yes, QStringLiteral(u"はい(&Y)"));
    QCOMPARE(seen.no, QStringLiteral(u"いいえ(&N)"));
    QVERIFY(seen.yesIsDefault);

    const int col = button == 3 ? 1 : 2;
    const QString before = col == 1 ? QStringLiteral("3") : QStringLiteral("4");
    QCOMPARE(Column(col), QStringList(kColourRows, cleared ? QStringLiteral("-1") : before));
    // 3 - col gives the other column, 2 for 1 and 1 for 2, which must keep its values whatever the
    // answer was.
    QCOMPARE(Column(3 - col),
             QStringList(kColourRows, col == 1 ? QStringLiteral("4") : QStringLiteral("3")));
    QCOMPARE(form.Edit1->text(), QStringLiteral("kept"));
    QCOMPARE(form.LayTbl[1].lgrp[1], 3);  // only the grid changed so far

    // Cancel after clearing: the saved presets stay as they were.
    form.Button2->click();
    QCOMPARE(ReadBytes(DatFile()), savedSettings);
  }

  // The numbers are those of the check boxes. The first row ticks 5 without 4 and the last ticks
  // both, to show that solids of arbitrary colour move just when both are on.
  void okConvertsAndWritesBothFiles_data() {
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<bool>("how");  // true: the OK button, false: Enter in the comment field
    QTest::newRow("points, dimensions, any colour") << QList<int>{1, 3, 5} << true;
    QTest::newRow("texts, solids by Enter") << QList<int>{2, 4} << false;
    QTest::newRow("solids with any colour") << QList<int>{4, 5} << true;
  }
  void okConvertsAndWritesBothFiles() {
    QFETCH(QList<int>, checked);
    QFETCH(bool, how);
    WriteBytes(TempFile(), kDrawing);
    TForm1& form = Open();
    QCheckBox* boxes[] = {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4,
                          form.CheckBox5};
    for (int n : checked)
      boxes[n - 1]->setChecked(true);

    // Edits on tab ② without a further tab switch: OK itself must store them.
    ClickTab(1);
    // Each edit aims at an element of the drawing: row 3 at those of colour 3, row 15 at the line
    // of colour 105 (SXF colour 5), row 4 at the solid of colour 4 and row 10 at the solid of
    // arbitrary colour.
    TypeIntoCell(1, 3, QStringLiteral("5"));
    TypeIntoCell(2, 3, QStringLiteral("2"));
    TypeIntoCell(2, 15, QStringLiteral("$C"));
    TypeIntoCell(1, 4, QStringLiteral("6"));
    TypeIntoCell(1, 10, QStringLiteral("7"));
    form.Edit1->setFocus();
    form.Edit1->setText(QStringLiteral(u"変換"));
    form.move(200, 150);

    // Watches from here on, so the list holds just the two progress texts that OK shows.
    PaintedTexts painted(form.LabelM);
    if (how) {
      form.Button1->click();
    } else {
      QTest::keyClick(form.Edit1, Qt::Key_Return);
    }
    QVERIFY(!form.isVisible());
    QVERIFY(form.JG == nullptr);
    QCOMPARE(painted.texts,
             QStringList({QStringLiteral(u"処理中です"), QStringLiteral(u"ファイル生成中です")}));

    const QByteArray written = ReadBytes(TempFile());
    // The drawing began with "hq"; the answer to the host begins with "hd".
    QVERIFY(written.startsWith("hd\r\n"));
    // The written file is read back with the program's own reader, so the checks below compare
    // elements and not the layout of the text.
    TJGdata out;
    QVERIFY(out.OpenTempFile(TempFile().toStdU16String()));
    QCOMPARE(out.EntLineN, 3);
    auto layerOf = [](const TJwwEntAttr& a) { return QPair<int, int>(a.LGrp, a.Lay); };
    using L = QPair<int, int>;
    // (1, 1) comes from "lg1" and "ly1" in the drawing, (5, 2) from the two cells typed into row
    // 3.
    const L unchanged(1, 1), row3(5, 2);
    QCOMPARE(layerOf(out.EntLine[0].att), row3);       // colour 3: both values
    QCOMPARE(layerOf(out.EntLine[1].att), L(1, 12));   // colour 105 -> row 15: the layer only
    QCOMPARE(layerOf(out.EntLine[2].att), unchanged);  // colour 1: -1 leaves it
    auto on = [&](int n) { return checked.contains(n); };
    QCOMPARE(out.EntPntN, 1);
    QCOMPARE(layerOf(out.EntPnt[0].att), on(1) ? row3 : unchanged);
    QCOMPARE(out.EntTextN, 1);
    QCOMPARE(layerOf(out.EntText[0].att), on(2) ? row3 : unchanged);
    QCOMPARE(out.EntDimN, 1);
    QCOMPARE(layerOf(out.EntDim[0].lin.att), on(3) ? row3 : unchanged);
    QCOMPARE(out.EntSld4N, 2);
    // Rows 4 and 10 were given a layer group but no layer, so just the group can change here.
    QCOMPARE(out.EntSld4[0].att.LGrp, on(4) ? 6 : 1);
    QCOMPARE(out.EntSld4[1].att.LGrp, on(4) && on(5) ? 7 : 1);

    TSettings saved;
    QVERIFY(LoadSettingsFile(DatFile().toStdU16String(), saved));
    // The tab that was showing at OK, index 1, becomes the current table 2. Table 1 is checked
    // below to show that the edits did not end up there.
    QCOMPARE(saved.LayN, 2);
    QCOMPARE(QPoint(saved.Fmx, saved.Fmy), QPoint(200, 150));
    QCOMPARE(saved.LayTbl[2].Comment, std::u16string(u"変換"));
    QCOMPARE(saved.LayTbl[2].lgrp[3], 5);
    QCOMPARE(saved.LayTbl[2].lay[15], 12);
    QCOMPARE(saved.LayTbl[1].lgrp[3], -1);
    // Listed in check box order, so entry n - 1 belongs to check box n.
    const bool switches[] = {saved.switches.points, saved.switches.texts, saved.switches.dimensions,
                             saved.switches.solids, saved.switches.anyColourSolids};
    for (int n = 1; n <= 5; ++n)
      QCOMPARE(switches[n - 1], on(n));
  }

  void leavingWithoutOkWritesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Esc in the grid") << "esc-grid";
    QTest::newRow("Esc in the comment") << "esc-comment";
    QTest::newRow("close box") << "close";
  }
  // Changes a switch, cells on two tabs and the window position first. The tab switch has already
  // put the 9 into table 1 in memory, so the test shows that memory alone changes before OK.
  void leavingWithoutOkWritesNothing() {
    QFETCH(QString, how);
    WriteBytes(TempFile(), kDrawing);
    TSettings settings;
    settings.LayTbl[1].lgrp[3] = 5;
    QVERIFY(SaveSettingsFile(DatFile().toStdU16String(), settings));
    const QByteArray savedSettings = ReadBytes(DatFile());
    TForm1& form = Open();
    form.CheckBox1->setChecked(true);
    TypeIntoCell(1, 3, QStringLiteral("9"));
    ClickTab(4);
    TypeIntoCell(2, 1, QStringLiteral("8"));
    ClickCell(1, 1);  // ends the cell edit (Enter would press OK)
    form.move(300, 300);

    if (how == "cancel") {
      form.Button2->click();
    } else if (how == "esc-grid") {
      QTest::keyClick(&Grid(), Qt::Key_Escape);
    } else if (how == "esc-comment") {
      QTest::keyClick(form.Edit1, Qt::Key_Escape);
    } else {
      form.close();
    }
    QVERIFY(!form.isVisible());
    QVERIFY(!form.OKflag);
    QVERIFY(form.JG == nullptr);
    QCOMPARE(ReadBytes(TempFile()), QByteArray(kDrawing));
    QCOMPARE(ReadBytes(DatFile()), savedSettings);
    // Still the two files written above: no temporary or backup file was left behind.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 2);
  }

  void worksWithoutExchangeFile() {
    TForm1& form = Open();
    QVERIFY(form.isVisible());
    // Without an exchange file the store still exists and is merely empty, so code that uses `JG`
    // while the window is open needs no separate case.
    QCOMPARE(form.JG->EntN, 0);
    QCOMPARE(Grid().Cells(0, 266), QStringLiteral(u"SXF線色 256"));
    form.Button1->click();
    // An empty store still answers the host: "hd" and nothing to draw.
    const QByteArray written = ReadBytes(TempFile());
    QVERIFY(written.startsWith("hd\r\n"));
    // OK creates the settings file even though there was none to read.
    QVERIFY(QFile::exists(DatFile()));
  }

  void okLeavesAnUnreadableExchangeFileAlone() {
    // A file that exists but fails to read: /proc/self/mem reads fail at offset 0.
    const std::filesystem::path temp = TempFile().toStdU16String();
    std::error_code error;
    std::filesystem::create_symlink("/proc/self/mem", temp, error);
    // Where links cannot be created the case is skipped and not counted as a failure.
    if (error) QSKIP("no symbolic links here");
    TForm1& form = Open();
    // The store is as empty as with no file at all, yet OK must treat the two differently: a
    // missing file is created, an unreadable one is left alone.
    QCOMPARE(form.JG->EntN, 0);
    form.Button1->click();
    // The selection stays with the host: no "hd" that would erase it.
    QVERIFY(std::filesystem::is_symlink(temp));
    // Still a link to the same target, so it was not replaced by a regular file. The settings are
    // saved all the same.
    QCOMPARE(std::filesystem::read_symlink(temp), std::filesystem::path("/proc/self/mem"));
    QVERIFY(QFile::exists(DatFile()));
  }

  void opensOnMalformedFiles() {
    // Settings: a bad coordinate, a tab number out of range, a broken code-page byte in the
    // comment and a value out of range; the exchange file is binary noise.
    static const char kSettings[] = "x\r\n-7\r\n1\r\n0\r\n0\r\n0\r\n0\r\n99\r\n\x81\r\n16\r\n7";
    // The size less one drops the terminating NUL, so the file ends with the "7" and no line
    // break.
    WriteBytes(DatFile(), QByteArray(kSettings, sizeof kSettings - 1));
    QByteArray noise;
    // 7919 is 239 modulo 256 and odd, so each run of 256 steps yields every byte value once. The
    // noise holds each value 16 times and is the same on every run.
    for (int i = 0; i < 4096; ++i)
      noise.append(char((i * 7919) % 256));
    WriteBytes(TempFile(), noise);

    TForm1& form = Open();
    // The unreadable "x" becomes 0, while -7 is a valid coordinate and is kept.
    QCOMPARE(QPoint(form.Fmx, form.Fmy), QPoint(0, -7));
    // The table number 99 falls back to table 1, which is tab index 0.
    QCOMPARE(form.TabControl1->TabIndex(), 0);
    QVERIFY(form.CheckBox1->isChecked());
    // 16 is above the highest value 15 and becomes -1. The 7 after it still reaches row 2, so a
    // bad value does not shift the ones that follow.
    QCOMPARE(Grid().Cells(1, 1), QStringLiteral("-1"));
    QCOMPARE(Grid().Cells(1, 2), QStringLiteral("7"));
    form.Button1->click();
    QVERIFY(ReadBytes(TempFile()).startsWith("hd\r\n"));
    TSettings saved;
    QVERIFY(LoadSettingsFile(DatFile().toStdU16String(), saved));
    // The corrected table number is saved, not the 99 that was read.
    QCOMPARE(saved.LayN, 1);
  }

  void escapeProbeIsFalseWithoutAPressedKey() {
    InstallEscapeKeyProbe();
    QVERIFY(!EscapeDown());  // offscreen: no keyboard to ask; on X11: no key is down
    // The probe is set outside the window object, so the test puts back an empty one when it is
    // done.
    SetEscapeProbe({});
  }
};

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(WindowTest)
#include "test_Window.moc"
