REM w418－線色→レイヤ変換(設定表を適用)
REM #jww
REM #cd
REM #h1
REM #hc 範囲選択してください(線色→レイヤ変換・設定表を適用)
REM #g1
REM #gn
REM #zz
REM #zw
REM #zc
REM #ht10
REM #e
@echo off
REM ウィンドウを出さずに、w418 で作った設定表(w418.dat)で変換します。
REM w418-apply.exe、w418.dat とこのファイルを同じフォルダに置いてください。
REM 使う設定表の番号(1から20)は次の順に決まります:
REM   1. 引数  例: w418-apply.bat 3 (手で実行するとき。Jw_cad は引数を渡しません)
REM   2. ファイル名の w418-apply- に続く数字  例: このファイルを w418-apply-3.bat としてコピー
REM      すると、いつも設定表3を使います(見分けやすいよう1行目の題名も書き換えてください)。
REM      全角の数字(w418-apply-３.bat)も使えます。
REM      「w418-apply-3 - コピー (2).bat」でも使うのは 3 です。
REM   3. どちらもなければ、w418 のウィンドウで最後に使った設定表。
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
for %%d in (0 1 2 3 4 5 6 7 8 9) do if "%W418_CHAR%"=="%%d" set "W418_DIGIT=%%d"
REM Full-width digits, as the Japanese input method types them in a new name.
if "%W418_CHAR%"=="０" set "W418_DIGIT=0"
if "%W418_CHAR%"=="１" set "W418_DIGIT=1"
if "%W418_CHAR%"=="２" set "W418_DIGIT=2"
if "%W418_CHAR%"=="３" set "W418_DIGIT=3"
if "%W418_CHAR%"=="４" set "W418_DIGIT=4"
if "%W418_CHAR%"=="５" set "W418_DIGIT=5"
if "%W418_CHAR%"=="６" set "W418_DIGIT=6"
if "%W418_CHAR%"=="７" set "W418_DIGIT=7"
if "%W418_CHAR%"=="８" set "W418_DIGIT=8"
if "%W418_CHAR%"=="９" set "W418_DIGIT=9"
if not defined W418_DIGIT goto run
set "W418_TABLE=%W418_TABLE%%W418_DIGIT%"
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
