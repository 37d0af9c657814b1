# shellcheck shell=bash disable=SC2154  # root comes from the sourcing script
# The batch files of dist/ under Wine's cmd, each copied under the names a user gives them, in a
# folder whose name has blanks, Japanese, "&" and parentheses, with the stand-in program
# (tests/windows/ProgramStub.cpp) in place of w418.exe and w418-apply.exe. Sourced by
# scripts/test-windows.sh, which defines root and has started Wine (wine_run and windows_path of
# scripts/wine.sh).

# test_batch_files STUB WORK: fails (exit 1) on the first case that goes wrong.
test_batch_files() {
  local stub=$1 work=$2
  rm -rf "$work"
  mkdir -p "$work"
  local folder="$work/図面 ツール (2) & 線色①"
  mkdir -p "$folder"
  local record=$work/arguments.txt

  # What "pause" prints in this Wine, to tell whether a batch file paused. Standard input is
  # empty, so a pause returns at once.
  local prompt
  prompt=$(cd "$work" && wine_run cmd /c pause </dev/null 2>/dev/null | iconv -f CP932 -t UTF-8 |
    tr -d '\r' | grep -v '^$' | head -n 1)
  if [[ -z $prompt ]]; then
    echo "test-windows: cmd's pause printed nothing" >&2
    exit 1
  fi

  local cases=(
    # batch file | its name in the folder | argument | exit code of the program | the program's
    # arguments, "|"-free and blank-separated ("-": the program must not run) | pauses
    "w418-apply.bat|w418-apply.bat||0||no"
    "w418-apply.bat|w418-apply.bat|7|0|--table 7|no"
    "w418-apply.bat|w418-apply-3.bat||0|--table 3|no"
    "w418-apply.bat|w418-apply-3 - コピー (2).bat||0|--table 3|no"
    "w418-apply.bat|w418-apply-３.bat||0|--table 3|no"
    "w418-apply.bat|w418-apply-１２ - コピー.bat||0|--table 12|no"
    "w418-apply.bat|w418-apply-1２.bat||0|--table 12|no"
    "w418-apply.bat|w418-apply-12 & mkdir injected.bat||0|--table 12|no"
    "w418-apply.bat|w418-apply - コピー (2).bat||0||no"
    "w418-apply.bat|表 (3) & w418-apply-4x.bat||0|--table 4|no"
    "w418-apply.bat|w418-apply-5.bat||2|--table 5|yes"
    "w418-apply.bat|w418-apply.bat||-1073741819||yes"
    "w418-apply.bat|w418-apply.bat||crash||yes"
    "w418.bat|w418.bat||0||no"
    "w418.bat|w418 - コピー (2) & mkdir injected.bat||0||no"
    "w418.bat|w418.bat||1||yes"
    "w418.bat|w418.bat||-1||yes"
    "w418.bat|w418.bat||crash||yes"
    "w418.bat|w418.bat||missing|-|yes"
  )
  local entry source name argument status expected pauses program output ran paused problem
  local -a call
  for entry in "${cases[@]}"; do
    IFS='|' read -r source name argument status expected pauses <<<"$entry"
    program=${source%.bat}.exe
    rm -f "$folder"/*.exe "$folder"/*.bat "$record"
    rm -rf "$folder/injected"
    cp "$root/dist/$source" "$folder/$name"
    [[ $status == missing ]] || cp "$stub" "$folder/$program"

    # "call" keeps the quotes around the name: `cmd /c "a & b.bat"` would drop them and split
    # the name before the batch file even starts.
    call=(cmd /c call "$name")
    [[ -z $argument ]] || call+=("$argument")
    output=$(cd "$folder" && W418_STUB_RECORD="$(windows_path "$record")" W418_STUB_EXIT="$status" \
      wine_run "${call[@]}" </dev/null 2>&1 | iconv -f CP932 -t UTF-8 -c | tr -d '\r') || true

    problem=
    if [[ $expected == - ]]; then
      [[ ! -e $record ]] || problem="the program ran"
    elif [[ ! -e $record ]]; then
      problem="the program did not run"
    else
      ran=$(paste -s -d ' ' "$record")
      [[ $ran == "$expected" ]] || problem="the program got '$ran', not '$expected'"
    fi
    paused=no
    [[ $output != *"$prompt"* ]] || paused=yes
    if [[ -e $folder/injected ]]; then
      problem="a part of the file name ran as a command"
    elif [[ -n $problem ]]; then
      :
    elif [[ $paused != "$pauses" ]]; then
      problem="paused: $paused, expected: $pauses"
    elif [[ $status == missing && $output != *"w418.exe が見つかりません"* ]]; then
      problem="no message about the missing w418.exe"
    fi
    if [[ -n $problem ]]; then
      echo "test-windows: $source as '$name' (argument '$argument', exit $status): $problem" >&2
      printf '%s\n' "$output" >&2
      exit 1
    fi
  done
  echo "${#cases[@]} batch-file cases passed"
}
