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
@echo off
REM 画面を出さずに、w418 で作ったプリセット(w418.dat)を適用します。
REM w418-apply.exe、w418.dat とこのファイルを同じフォルダに置いてください。
REM 使うテーブルの番号(1から20)は次の順に決まります:
REM   1. 引数  例: w418-apply.bat 3
REM   2. ファイル名の w418-apply- に続く数字  例: このファイルを w418-apply-3.bat としてコピー
REM      すると、いつもテーブル3を使います(見分けやすいよう1行目の題名も書き換えてください)。
REM      「w418-apply-3 - コピー (2).bat」でも使うのは 3 です。
REM   3. どちらもなければ、w418 の画面で最後に使ったテーブル。
REM The table number comes from the argument, else from the digits right after "w418-apply-" in
REM this file's name (an Explorer copy adds " - コピー (2)", which must not become an argument),
REM else the table last used in the w418 window. Values from the name stay inside quotes, so
REM that no character of a name (&, parentheses) can start a command.
setlocal
set "W418_TABLE=%~1"
if defined W418_TABLE goto run
set "W418_REST=%~n0"
set "W418_REST=%W418_REST:*w418-apply-=%"
if /i "%W418_REST%"=="%~n0" goto run
:digit
if not defined W418_REST goto run
set "W418_CHAR=%W418_REST:~0,1%"
set "W418_DIGIT="
for %%d in (0 1 2 3 4 5 6 7 8 9) do if "%W418_CHAR%"=="%%d" set "W418_DIGIT=1"
if not defined W418_DIGIT goto run
set "W418_TABLE=%W418_TABLE%%W418_CHAR%"
set "W418_REST=%W418_REST:~1%"
goto digit
:run
if defined W418_TABLE goto with_table
"%~dp0w418-apply.exe"
goto done
:with_table
"%~dp0w418-apply.exe" --table "%W418_TABLE%"
:done
REM Any exit code but 0 keeps the console open: "if errorlevel 1" would miss the negative codes
REM of a crash.
if not "%errorlevel%"=="0" pause
