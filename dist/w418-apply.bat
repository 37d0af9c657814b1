REM w418－線色→レイヤ変換(プリセット適用)
REM #jww
REM #cd
REM #h1
REM #hc 範囲選択してください(線色→レイヤ変換・プリセット適用)
REM #g1
REM #zz
REM #zw
REM #zc
REM #ht10
REM #e
REM 画面を出さずに、w418 で作ったプリセット(w418.dat)を適用します。
REM w418-apply.exe、w418.dat とこのファイルを同じフォルダに置いてください。
REM 使うテーブルの番号(1から20)は次の順に決まります:
REM   1. 引数  例: w418-apply.bat 3
REM   2. ファイル名の末尾の番号  例: このファイルを w418-apply-3.bat としてコピーすると
REM      いつもテーブル3を使います(見分けやすいよう1行目の題名も書き換えてください)。
REM   3. どちらもなければ、w418 の画面で最後に使ったテーブル。
REM The table number comes from the argument, else from a name like w418-apply-3.bat,
REM else the table last used in the w418 window.
@echo off
setlocal
set "W418_TABLE=%~1"
if not "%W418_TABLE%"=="" goto run
set "W418_NAME=%~n0"
set "W418_TABLE=%W418_NAME:*w418-apply-=%"
if /i "%W418_TABLE%"=="%W418_NAME%" set "W418_TABLE="
:run
if "%W418_TABLE%"=="" (w418-apply.exe) else (w418-apply.exe --table %W418_TABLE%)
if errorlevel 1 pause
