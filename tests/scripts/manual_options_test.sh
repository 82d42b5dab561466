#!/bin/sh
# Every option that notein --help and paf-notes' usage name is in the manual
# page of its program, so that the pages keep up with the programs.
# Usage: manual_options_test.sh NOTEIN PAF-NOTES MAN-DIR
notein=$1 paf_notes=$2 man=$3
status=0
check() {  # PAGE, then the text that names the options
  for option in $(printf '%s\n' "$2" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "^\.\(It \)\?Fl ${option#-}\b\|Fl ${option#-}\b" "$man/$1" || { echo "$1 lacks $option"; status=1; }
  done
}
check notein.1 "$("$notein" --help)"
check paf-notes.1 "$("$paf_notes" 2>&1)"
exit $status
