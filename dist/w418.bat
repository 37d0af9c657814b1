REM w418－線色→レイヤ変換
REM #jww
REM #cd
REM #h1
REM #hc 範囲選択してください(線色→レイヤ変換)
REM #g1
REM #gn
REM #zz
REM #zw
REM #zc
REM #ht10
REM #e
@echo off
REM 選択した要素のレイヤグループとレイヤを線色ごとに書き換えます。
REM w418.exe とこのファイルを同じフォルダに置いてください(JWC_TEMP.TXT はそこで受け渡します)。
REM Without w418.exe beside this file the console would close at once on "not a command"; any
REM failure of the program, a crash included, keeps the console open for the user to read.
if exist "%~dp0w418.exe" goto run
echo w418.exe が見つかりません。
echo このバッチファイルと同じフォルダに w418.exe を置いてください。
pause
exit /b 1
:run
"%~dp0w418.exe"
if not "%errorlevel%"=="0" pause
