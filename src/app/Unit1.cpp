/*
 * Builds the settings window and carries it from first show to close. The constructor only creates
 * and connects the widgets; the settings file and JWC_TEMP.TXT are read on the first show, which
 * also fills the grid. LayTbl holds the preset tables, while the grid and the comment field hold a
 * working copy of the one on screen, so that copy must be stored before another table is shown or
 * the window closes. OK and Cancel merely set OKflag and close; the conversion and the saving run
 * inside the close event, and the loaded elements are released there.
 */
#include "Unit1.h"

#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include "ConfirmDialog.h"
#include "FontFallback.h"
#include "MyFunc.h"
#include "StringGrid.h"
#include "TabControl.h"
#include "layers/Conversion.h"
#include "layers/SettingsFile.h"

namespace {

const QString kCaption = QStringLiteral(u"w418－線色→レイヤ変換");
constexpr int kClientWidth = 523;
constexpr int kClientHeight = 361;
const QColor kMoneyGreen(192, 220, 192);
// The packed value runs blue, green, red from the high byte down: 244 * 65536 + 235 * 256 + 187 =
// 16051131.
const QColor kMemoColour(187, 235, 244);  // colour value 16051131

// Each hint names the mode that the next double click leads to, not the one the grid is in.
const QString kRangeSelectHint =
    QStringLiteral(u"表をダブルクリックすると範囲選択モードになります");
const QString kNormalInputHint =
    QStringLiteral(u"表をダブルクリックすると通常入力モードになります\u3000\u3000\u3000");
// Appended to both clear questions; the leading line break puts it on a line of its own.
const QString kClearNote =
    QStringLiteral(u"\r\n（※画面切替／[OK]をせず[キャンセル]をした場合は保存されません）");

constexpr TGridOptions kGridLines = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
constexpr TGridOptions kNormalInputOptions = kGridLines | goEditing | goThumbTracking;
// Without goEditing the cells take no typing in this mode; values come in through Edit2, which
// fills the whole selection.
constexpr TGridOptions kRangeSelectOptions = kGridLines | goRangeSelect | goThumbTracking;
// At creation both editing and range selection are on; the first double click ends that.
constexpr TGridOptions kInitialOptions = kGridLines | goRangeSelect | goEditing | goThumbTracking;

// The help text, one entry per line: ideographic spaces of the indent, then the text.
struct HelpLine {
  // A count of U+3000 characters, not pixels.
  int indent;
  const char16_t* text;
};
constexpr HelpLine kHelpText[] = {
    {0, u"◆-1値は変換しません"},
    {0, u"◆レイヤグループ,レイヤ"},
    {1, u"の値は、0～15で指定"},
    {1, u"して下さい。"},
    {1, u"（A=10,B=11,～,F=15）"},
    {0, u"◆左下部分のチェックを"},
    {1, u"していない要素は"},
    {1, u"変換しません"},
    {1, u"（任意色＝任意色の"},
    {2, u"ソリッド図形）"},
    {0, u"◆レイヤグループの"},
    {1, u"縮尺が異なる場合、"},
    {1, u"図寸で扱うため"},
    {1, u"見た目は同じですが"},
    {1, u"寸法が変わります"},
    {0, u"◆寸法図形は"},
    {1, u"寸法値線が優先されます"},
    {1, u""},
    {0, u"◆ブロック図形内のものは"},
    {1, u"処理出来ませんので"},
    {1, u"御注意下さい。"},
    {1, u"ブロック編集内で行う"},
    {1, u"場合には、本ソフトを"},
    {1, u"Jw_cadのインストール・"},
    {1, u"フォルダに配置して"},
    {1, u"実行を行う必要がある"},
    {1, u"場合があります。"},
    {0, u"◆曲線属性・寸法グループ"},
    {1, u"は消失しますので"},
    {1, u"御注意下さい。"},
    {1, u"下さい。"},
};

QString HelpText() {
  QStringList lines;
  for (const HelpLine& line : kHelpText) {
    lines << QString(line.indent, QChar(0x3000)) + QString::fromUtf16(line.text);
  }
  return lines.join(QLatin1Char('\n'));
}

// The length is passed along because a string_view need not end in a null character.
QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToText(const QString& text) {
  return text.toStdU16String();
}

// A child widget normally lets its parent show through, so the palette colour appears only once
// auto-fill is on.
void PaintBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// A panel of the design platform: a raised one-pixel bevel around its own colour.
QFrame* NewPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  PaintBackground(panel, kMoneyGreen);
  return panel;
}

QLabel* NewLabel(const QString& text, int left, int top, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // The size is measured once, in the font the label inherits at this moment; a later change of
  // font or text would need another adjustSize.
  label->adjustSize();  // labels size themselves to their text
  label->move(left, top);
  return label;
}

QPushButton* NewButton(const QString& caption, const QRect& bounds, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(bounds);
  // Enter on a focused button presses that button; elsewhere it reaches the window (OK).
  button->setAutoDefault(true);
  return button;
}

QCheckBox* NewCheckBox(const QString& caption, const QRect& bounds, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setGeometry(bounds);
  return box;
}

}  // namespace

TForm1::TForm1(std::u16string programFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      programFile_(std::move(programFile)) {
  InstallFontSubstitutes();
  setWindowTitle(kCaption);
  // Set before any control exists: children inherit this font, and NewLabel measures its text with
  // it.
  setFont(TahomaFont());
  setFixedSize(kClientWidth, kClientHeight);  // single fixed border, not scaled
  PaintBackground(this, kMoneyGreen);

  // The panels come first because the other controls are created inside them. The tab order and
  // the connections come last because they use pointers that the earlier steps fill in; connecting
  // last also keeps the setup above from triggering the handlers.
  CreatePanels();
  CreateButtons();
  CreateTableEditor();
  CreateHelpMemo();
  CreateOptions();
  CreateStatusLine();
  SetTabOrder();
  ConnectEvents();
}

TForm1::~TForm1() = default;

// --- Building the window ----------------------------------------------------------------------

void TForm1::CreatePanels() {
  // Panel2 is docked to the bottom; Panel1 fills the rest.
  Panel2 = NewPanel(this);
  // The client height of 361 is split at 361 - 41 = 320: Panel1 covers 0 to 320 and Panel2 the 41
  // pixels below.
  Panel2->setGeometry(0, kClientHeight - 41, kClientWidth, 41);
  Panel1 = NewPanel(this);
  Panel1->setGeometry(0, 0, kClientWidth, kClientHeight - 41);
}

void TForm1::CreateButtons() {
  Button1 = NewButton(QStringLiteral(u"ＯＫ (&Y)"), {4, 4, 85, 35}, Panel2);
  Button2 = NewButton(QStringLiteral(u"キャンセル (&N)"), {100, 4, 130, 35}, Panel2);
  Button3 = NewButton(QStringLiteral(u"レイヤグループクリア"), {240, 4, 170, 35}, Panel2);
  Button4 = NewButton(QStringLiteral(u"レイヤクリア"), {416, 4, 105, 35}, Panel2);
  Button3->setFont(MsGothicFont());
  Button4->setFont(MsGothicFont());
}

void TForm1::CreateTableEditor() {
  QStringList tabs;
  // The circled numbers 1 to 20 are consecutive code points from U+2460, so n = 0 gives ① and n =
  // 19 gives ⑳. Going beyond 20 tables would run into other characters.
  for (char16_t n = 0; n < kTableCount; ++n)
    tabs << QString(QChar(char16_t(u'①' + n)));
  TabControl1 = new TTabControl(tabs, 26, Panel1);
  TabControl1->setGeometry(8, 8, 321, 241);
  TabControl1->SetTabIndex(0);
  // The tab control keeps the platform's neutral face inside the green panel.
  QPalette face = TabControl1->palette();
  face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  TabControl1->setPalette(face);

  Label1 = NewLabel(QStringLiteral(u"コメント"), 4, 28, TabControl1);
  Edit1 = new QLineEdit(TabControl1);
  Edit1->setGeometry(64, 24, 249, 24);

  // One row more than there are colours: row 0 holds the titles, so a grid row number is also the
  // index into a table's lgrp and lay. Column 0 names the colour, column 1 holds the layer group
  // and column 2 the layer.
  StringGrid1 = new TStringGrid(3, kColourRows + 1, TabControl1);
  StringGrid1->setGeometry(8, 50, 305, 183);
  StringGrid1->SetDefaultRowHeight(24);
  StringGrid1->SetColWidth(0, 84);
  StringGrid1->SetColWidth(1, 125);
  StringGrid1->SetColWidth(2, 70);
  StringGrid1->SetOptions(kInitialOptions);
}

void TForm1::CreateHelpMemo() {
  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setGeometry(335, 0, 186, 294);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);
  Memo1->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, kMemoColour);
  Memo1->setPalette(palette);
  Memo1->setPlainText(HelpText());
}

void TForm1::CreateOptions() {
  CheckBox1 = NewCheckBox(QStringLiteral(u"点"), {8, 255, 41, 17}, Panel1);
  CheckBox2 = NewCheckBox(QStringLiteral(u"文字"), {48, 255, 53, 17}, Panel1);
  CheckBox3 = NewCheckBox(QStringLiteral(u"寸法図形"), {104, 255, 83, 17}, Panel1);
  CheckBox4 = NewCheckBox(QStringLiteral(u"ソリッド"), {193, 254, 65, 17}, Panel1);
  CheckBox5 = NewCheckBox(QStringLiteral(u"任意色"), {261, 254, 74, 17}, Panel1);

  LabelA2 = NewLabel(QStringLiteral(u"一括入力値"), 8, 278, Panel1);
  Edit2 = new QLineEdit(Panel1);
  Edit2->setGeometry(100, 275, 76, 24);
  Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);  // digits only: no input method
}

void TForm1::CreateStatusLine() {
  // Docked to the bottom of Panel1, inside its one-pixel bevel.
  LabelM = new QLabel(Panel1);
  // Panel1 is 320 high, so the top is 320 - 1 - 16 = 303 and the line ends one pixel above the
  // panel's lower edge. CreatePanels must have set that height already.
  LabelM->setGeometry(1, Panel1->height() - 1 - 16, kClientWidth - 2, 16);
  LabelM->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TForm1::SetTabOrder() {
  // Panel1 before Panel2; the memo takes no Tab stop.
  QWidget* order[] = {TabControl1->TabBar(),
                      Edit1,
                      StringGrid1,
                      CheckBox1,
                      CheckBox2,
                      CheckBox3,
                      CheckBox4,
                      CheckBox5,
                      Edit2,
                      Button1,
                      Button2,
                      Button3,
                      Button4};
  // setTabOrder links two widgets at a time, so the loop starts at 1 and chains each control to
  // the one before it.
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
}

void TForm1::ConnectEvents() {
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(TabControl1, &TTabControl::Changing, this, &TForm1::TabControl1Changing);
  connect(TabControl1, &TTabControl::Change, this, &TForm1::TabControl1Change);
  connect(StringGrid1, &TStringGrid::DblClick, this, &TForm1::StringGrid1DblClick);
  // textChanged fires at every change of the text, so the selected cells follow the typing without
  // a confirming key.
  connect(Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
}

// --- Qt events mapped onto the window's handlers -----------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;  // restoring from the task bar is no new start
  shown_ = true;
  FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Runs before the event is accepted, while the window is still on screen, so the status texts of
  // the conversion can be seen.
  FormClose();
  event->accept();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Keys no control took: Enter is the default button, Esc the cancel button.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Goes through click() so that the key takes the same path as the mouse, including doing
      // nothing while the button is disabled.
      Button1->click();
      return;
    case Qt::Key_Escape:
      Button2->click();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// --- Show and close ----------------------------------------------------------------------------

void TForm1::FormShow() {
  const std::filesystem::path program(programFile_);
  programFolder_ = (program.parent_path() / "").u16string();
  DatFile = std::filesystem::path(program).replace_extension(".dat").u16string();
  // Must precede the move and ShowTable below, which use the position, table number and tables it
  // loads.
  OpenDatFile();
  move(Fmx, Fmy);  // as stored, not checked against the screen
  LabelM->clear();
  OKflag = false;
  JG = std::make_unique<TJGdata>();
  const std::u16string tempFile = programFolder_ + u"JWC_TEMP.TXT";
  // Set only when the file is there and yet fails to open. A missing file leaves it false, and
  // RunGaibuProc then goes ahead.
  tempUnreadable_ = !JG->OpenTempFile(tempFile) && FileThere(tempFile);
  JG->S_Init();

  StringGrid1->SetCells(1, 0, QStringLiteral(u"レイヤグループ"));
  StringGrid1->SetCells(2, 0, QStringLiteral(u"レイヤ"));
  for (int row = 1; row <= kColourRows; ++row) {
    StringGrid1->SetCells(0, row, ToQString(ColourRowLabel(row)));
  }
  // LayN counts from 1 and the tabs from 0. As no event follows, ShowTable has to be called by
  // hand.
  TabControl1->SetTabIndex(LayN - 1);  // raises no tab events: nothing is stored
  ShowTable(LayN);
  ShowStatus(kRangeSelectHint);
}

void TForm1::FormClose() {
  if (!JG) return;  // never shown, or already closed
  // Cancel and the title bar's close button both arrive with OKflag false: edits to the tables,
  // the check boxes and the window position are then all dropped.
  if (OKflag) {
    RunGaibuProc();
    // x() and y() include the window frame, as move() does, so the window reopens where it was
    // closed.
    Fmx = x();
    Fmy = y();
    SaveDatFile();
  }
  // The null pointer also marks the window as closed, which makes a second FormClose return at
  // once.
  JG.reset();
}

void TForm1::Button1Click() {
  const int n = TabControl1->TabIndex() + 1;
  LayN = n;
  // Edits to the visible table reach LayTbl only here or on a tab change. This and the flag must
  // come before close(), which runs FormClose directly.
  StoreTable(n);
  OKflag = true;
  close();
}

void TForm1::Button2Click() {
  OKflag = false;
  close();
}

// --- Settings file and conversion --------------------------------------------------------------

void TForm1::OpenDatFile() {
  TSettings settings;
  // The check boxes keep their state for lines the file lacks.
  settings.switches = {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(),
                       CheckBox4->isChecked(), CheckBox5->isChecked()};
  LoadSettingsFile(DatFile, settings);
  Fmx = settings.Fmx;
  Fmy = settings.Fmy;
  LayN = settings.LayN;
  LayTbl = settings.LayTbl;
  CheckBox1->setChecked(settings.switches.points);
  CheckBox2->setChecked(settings.switches.texts);
  CheckBox3->setChecked(settings.switches.dimensions);
  CheckBox4->setChecked(settings.switches.solids);
  CheckBox5->setChecked(settings.switches.anyColourSolids);
}

void TForm1::SaveDatFile() {
  TSettings settings;
  settings.Fmx = Fmx;
  settings.Fmy = Fmy;
  // The list is positional. It must keep the order used in OpenDatFile, where the switches are
  // read back by name, or the boxes would swap meanings on the next start.
  settings.switches = {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(),
                       CheckBox4->isChecked(), CheckBox5->isChecked()};
  settings.LayN = LayN;
  settings.LayTbl = LayTbl;
  SaveSettingsFile(DatFile, settings);
}

void TForm1::RunGaibuProc() {
  // The host's selection is in a file we could not read: "hd" would make the host erase it.
  // Left as the host wrote it (first line "hq"), the file tells the host nothing was done.
  if (tempUnreadable_) return;
  const TConversionSwitches switches{CheckBox1->isChecked(), CheckBox2->isChecked(),
                                     CheckBox3->isChecked(), CheckBox4->isChecked(),
                                     CheckBox5->isChecked()};
  // Only the table chosen by LayN drives the conversion; the other tables are merely saved. The
  // callback runs during the call and updates the status line at each reported stage.
  RunConversion(*JG, LayTbl[LayN], switches, programFolder_ + u"JWC_TEMP.TXT",
                [this](TConversionStage stage) {
                  ShowStatus(stage == TConversionStage::Converting
                                 ? QStringLiteral(u"処理中です")
                                 : QStringLiteral(u"ファイル生成中です"));
                });
}

void TForm1::ShowStatus(const QString& text) {
  LabelM->setText(text);
  LabelM->repaint();  // no messages are processed while the conversion runs
}

// --- Table editor ------------------------------------------------------------------------------

void TForm1::StoreTable(int n) {
  // Slot 0 of LayTbl is not a table, and a tab index of -1 (no tab) would lead to it.
  if (n < 1 || n > kTableCount) return;
  TLayerTable& table = LayTbl[n];
  table.Comment = ToText(Edit1->text());
  for (int row = 1; row <= kColourRows; ++row) {
    // Cell texts become numbers only here, so a cell may hold any text until then. ShowTable
    // normalises again, so a cell can read differently after switching away and back.
    table.lgrp[row] = NormalizeLayerValue(TextToInt(ToText(StringGrid1->Cells(1, row))));
    table.lay[row] = NormalizeLayerValue(TextToInt(ToText(StringGrid1->Cells(2, row))));
  }
}

void TForm1::ShowTable(int n) {
  if (n < 1 || n > kTableCount) return;
  const TLayerTable& table = LayTbl[n];
  // Overwrites the comment field and the value cells without asking, so whatever they held must
  // have been stored first.
  Edit1->setText(ToQString(table.Comment));
  for (int row = 1; row <= kColourRows; ++row) {
    StringGrid1->SetCells(1, row, ToQString(IntText(NormalizeLayerValue(table.lgrp[row]))));
    StringGrid1->SetCells(2, row, ToQString(IntText(NormalizeLayerValue(table.lay[row]))));
  }
}

void TForm1::TabControl1Changing() {
  // Relies on TabIndex() still naming the tab being left; TabControl1Change relies on it naming
  // the new one. LayN is not touched by either and follows the tab only on OK.
  StoreTable(TabControl1->TabIndex() + 1);
}

void TForm1::TabControl1Change() {
  ShowTable(TabControl1->TabIndex() + 1);
}

void TForm1::StringGrid1DblClick() {
  // sgmode starts false, so the first double click switches to range selection and the second to
  // typing in cells. The initial options, which allow both, do not come back.
  sgmode = !sgmode;
  if (sgmode) {
    LabelM->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ShowStatus(kNormalInputHint);
    StringGrid1->SetOptions(kRangeSelectOptions);
  } else {
    LabelM->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ShowStatus(kRangeSelectHint);
    StringGrid1->SetOptions(kNormalInputOptions);
  }
  Edit2->setVisible(sgmode);
  LabelA2->setVisible(sgmode);
}

void TForm1::Edit2Change() {
  const TGridRect rect = StringGrid1->Selection();
  const QString text = Edit2->text();
  // The lower bounds of 1 keep the title row and the name column out: a selection of columns 0 to
  // 2 and rows 0 to 3 fills columns 1 to 2 and rows 1 to 3. The text goes in as typed, so emptying
  // Edit2 empties those cells too.
  for (int row = std::max(rect.Top, 1); row <= rect.Bottom; ++row) {
    for (int col = std::max(rect.Left, 1); col <= rect.Right; ++col) {
      StringGrid1->SetCells(col, row, text);
    }
  }
}

void TForm1::Button3Click() {
  ClearColumn(1, QStringLiteral(
                     u"この設定画面のレイヤグループ設定をクリア(-1値化)します。よろしいですか？") +
                     kClearNote);
}

void TForm1::Button4Click() {
  ClearColumn(2,
              QStringLiteral(u"この設定画面のレイヤ設定をクリア(-1値化)します。よろしいですか？") +
                  kClearNote);
}

void TForm1::ClearColumn(int col, const QString& message) {
  // Answering no leaves the grid as it is. After yes only the visible table's cells change; LayTbl
  // keeps the old values until the next StoreTable, so Cancel straight afterwards loses nothing.
  if (!ConfirmYesNo(this, message)) return;
  for (int row = 1; row <= kColourRows; ++row)
    StringGrid1->SetCells(col, row, QStringLiteral("-1"));
}
