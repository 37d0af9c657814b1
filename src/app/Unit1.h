// The main window: the user gives every colour row a target layer group and layer in one of
// twenty preset tables; OK converts the elements of JWC_TEMP.TXT by their colour and writes the
// file back for the host, Cancel writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "jww/JwwGaibu.h"
#include "layers/LayerTable.h"
#include "platform/FileSystem.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TStringGrid;
class TTabControl;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `programFile` is the full path of the running program: JWC_TEMP.TXT is read from its folder
  // and the settings file sits beside it. Tests pass a file in a scratch folder; that is the
  // only test seam.
  explicit TForm1(std::u16string programFile = platform::ProgramFilePath(),
                  QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Controls -------------------------------------------------------------------------------
  QFrame* Panel2 = nullptr;
  QPushButton* Button1 = nullptr;  // "ＯＫ (&Y)", the default button
  QPushButton* Button2 = nullptr;  // "キャンセル (&N)", the cancel button
  QPushButton* Button3 = nullptr;  // "レイヤグループクリア"
  QPushButton* Button4 = nullptr;  // "レイヤクリア"
  QFrame* Panel1 = nullptr;
  TTabControl* TabControl1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // the comment of the table shown
  TStringGrid* StringGrid1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;  // help text
  QCheckBox* CheckBox1 = nullptr;   // "点"
  QCheckBox* CheckBox2 = nullptr;   // "文字"
  QCheckBox* CheckBox3 = nullptr;   // "寸法図形"
  QCheckBox* CheckBox4 = nullptr;   // "ソリッド"
  QCheckBox* CheckBox5 = nullptr;   // "任意色"
  QLabel* LabelA2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // bulk input value
  QLabel* LabelM = nullptr;    // status line

  // --- State ----------------------------------------------------------------------------------
  std::u16string DatFile;  // settings file: the program's path with the extension ".dat"
  bool OKflag = false;     // left with OK: convert and save on close
  int32_t Fmx = 50;        // window left edge
  int32_t Fmy = 50;        // window top edge
  int32_t LayN = 1;        // current preset table, 1 to 20
  std::array<TLayerTable, kTableCount + 1> LayTbl;  // index 1 to 20
  bool sgmode = false;                              // the grid is in range-select mode
  std::unique_ptr<TJGdata> JG;                      // the elements, from show to close

  // --- Settings file and conversion -----------------------------------------------------------
  void OpenDatFile();
  void SaveDatFile();
  void RunGaibuProc();

  // --- Event handlers -------------------------------------------------------------------------
  void FormShow();
  void FormClose();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void TabControl1Changing();
  void TabControl1Change();
  void StringGrid1DblClick();
  void Edit2Change();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreatePanels();
  void CreateButtons();
  void CreateTableEditor();
  void CreateHelpMemo();
  void CreateOptions();
  void CreateStatusLine();
  void SetTabOrder();
  void ConnectEvents();

  void StoreTable(int n);
  void ShowTable(int n);
  void ClearColumn(int col, const QString& message);
  void ShowStatus(const QString& text);

  std::u16string programFile_;
  std::u16string programFolder_;  // with its trailing separator, taken when shown
  bool tempUnreadable_ = false;   // JWC_TEMP.TXT exists but could not be read
  bool shown_ = false;
};
