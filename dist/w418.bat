REM w418－線色→レイヤ変換
REM #jww
REM #cd
REM #h1
REM #hc 範囲選択してください(線色→レイヤ変換)
REM #g1
REM #zz
REM #zw
REM #zc
REM #ht10
REM #e
REM 選択した要素の画層グループと画層を線色ごとに書き換えます。
REM w418.exe とこのファイルを同じフォルダに置いてください(JWC_TEMP.TXT はそこで受け渡します)。
w418.exe
