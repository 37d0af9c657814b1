# Script mode, run by the user-guide target: turns the Japanese user guide of README (the
# section from its heading to the next rule "---") into GUIDE, one HTML page that a user opens
# with a double click, the screenshot beside it. CMARK_GFM renders the Markdown with its tables.
# VERSION, the project's, goes under the title: the README names no number of its own.
if(NOT VERSION)
  message(FATAL_ERROR "user-guide: no VERSION given")
endif()
set(heading "## 利用者ガイド（日本語）")
file(READ ${README} readme)
string(FIND "${readme}" "${heading}\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "user-guide: ${README} has no section '${heading}'")
endif()
string(LENGTH "${heading}\n" skip)
math(EXPR start "${start} + ${skip}")
string(SUBSTRING "${readme}" ${start} -1 section)
string(FIND "${section}" "\n---\n" end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()

get_filename_component(folder ${GUIDE} DIRECTORY)
set(markdown ${folder}/w418-guide-ja.md)
file(WRITE ${markdown} "${section}\n")
execute_process(COMMAND ${CMARK_GFM} --extension table --to html ${markdown}
                OUTPUT_VARIABLE body RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "user-guide: cmark-gfm failed on ${markdown}")
endif()
# A line break inside a paragraph shows as a blank, which Japanese text does not have: between
# two characters outside ASCII (the bytes of UTF-8) the break goes.
string(REGEX REPLACE "([^\t\n -~])\n([^\t\n -~])" "\\1\\2" body "${body}")

set(title "w418－線色→レイヤ変換 利用者ガイド")
file(WRITE ${GUIDE} "<!DOCTYPE html>
<html lang=\"ja\">
<head>
<meta charset=\"utf-8\">
<title>${title}（バージョン ${VERSION}）</title>
<style>
body { font-family: \"Yu Gothic UI\", \"Meiryo UI\", Meiryo, sans-serif; max-width: 52em;
       margin: 2em auto; padding: 0 1em; line-height: 1.6; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
th[align=right], td[align=right] { text-align: right; }
code { background: #f0f0f0; padding: 0 0.2em; }
:not(pre) > code { white-space: nowrap; }
pre { background: #f0f0f0; padding: 0.5em; overflow-x: auto; }
</style>
</head>
<body>
<h1>${title}</h1>
<p>バージョン ${VERSION}</p>
<p><img src=\"screenshot.png\" alt=\"w418 のウィンドウ\"></p>
${body}</body>
</html>
")
