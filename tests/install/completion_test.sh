#!/usr/bin/env bash
# The bash completion of lumora: what TAB offers after each command line, in a folder of issues
# and other files, and that the options it offers are the ones each command's --help names.
# Usage: completion_test.sh COMPLETION-SCRIPT LUMORA
set -uo pipefail
script=$(realpath "$1")
lumora=$(realpath "$2")
failures=0

source /usr/share/bash-completion/bash_completion
source "$script"

folder=$(mktemp -d "${TMPDIR:-/tmp}/lumora-completion-XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir NUMMER3 chapter
touch GLIMT3.ZIP nummer4.lzh disk.img FLOPPY.IMA song.tar.gz notes.txt checklist.doc

# Completes the line as TAB would at its end; prints the offers sorted, one line.
complete_line() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _lumora lumora "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

# line | the offers, sorted
cases=(
  "lumora ch|chapter check"
  "lumora ex|export"
  "lumora |FLOPPY.IMA GLIMT3.ZIP NUMMER3 chapter check disk.img export nummer4.lzh song.tar.gz"
  "lumora --|--help --version"
  "lumora GLIMT3.ZIP |"
  "lumora -- |FLOPPY.IMA GLIMT3.ZIP NUMMER3 chapter disk.img nummer4.lzh song.tar.gz"
  "lumora check |FLOPPY.IMA GLIMT3.ZIP NUMMER3 chapter disk.img nummer4.lzh song.tar.gz"
  "lumora check --|--dry-run --fix --format=json --format=text --help --strict"
  "lumora check --format=|json text"
  "lumora check --format=j|json"
  "lumora check NUMMER3 --st|--strict"
  "lumora check NUMMER3 |"
  "lumora check N|NUMMER3"
  "lumora export |FLOPPY.IMA GLIMT3.ZIP NUMMER3 chapter disk.img nummer4.lzh song.tar.gz"
  "lumora export --|--force --help --keys --no-programs --output --program-entries --program-time --run-in-browser --time"
  "lumora export --keys |FLOPPY.IMA GLIMT3.ZIP NUMMER3 chapter checklist.doc disk.img notes.txt nummer4.lzh song.tar.gz"
  "lumora export --program-time |"
  "lumora export --keys notes.txt --program-time 5 |FLOPPY.IMA GLIMT3.ZIP NUMMER3 chapter disk.img nummer4.lzh song.tar.gz"
  "lumora export --r|--run-in-browser"
  "lumora export --output |NUMMER3 chapter"
  "lumora export --output=|NUMMER3 chapter"
  "lumora export --time |"
  "lumora export --output site |FLOPPY.IMA GLIMT3.ZIP NUMMER3 chapter disk.img nummer4.lzh song.tar.gz"
  "lumora export GLIMT3.ZIP --output site |"
  "lumora export -- --|"
)
for c in "${cases[@]}"; do
  line=${c%%|*}
  expected=${c#*|}
  got=$(complete_line "$line")
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line<TAB>' offers '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
done

# The options offered are those the command's --help names (--help itself may go unnamed).
option_names() { grep -oE -- '--[a-z][a-z-]*' | grep -vx -- '--help' | sort -u | tr '\n' ' '; }
for command in reader check export; do
  case $command in
    reader) help=$("$lumora" --help) offered=$_lumora_reader_options ;;
    check) help=$("$lumora" check --help) offered=$_lumora_check_options ;;
    export) help=$("$lumora" export --help) offered=$_lumora_export_options ;;
  esac
  from_help=$(option_names <<<"$help")
  from_completion=$(option_names <<<"${offered// /$'\n'}")
  if [[ $from_help != "$from_completion" ]]; then
    echo "FAIL: $command: --help names '$from_help', the completion offers '$from_completion'"
    failures=$((failures + 1))
  fi
done

if [[ $failures -ne 0 ]]; then
  echo "$failures failed"
  exit 1
fi
echo "completion: all cases pass"
