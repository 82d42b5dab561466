#!/bin/sh
# Every option that notein --help and paf-notes' usage name is in the manual
# page of its program, so that the pages keep up with the programs; and every
# text a page quotes (the program's own words, such as a question it asks)
# reads there as written, not with its punctuation moved by the page's macros.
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
for page in "$man"/*.1; do
  shown=$(mandoc -Tascii "$page" | col -b | tr -s ' \n' '  ')
  sed -n 's/^\.Dq //p' "$page" | sed 's/\\&//g' | while read -r quoted; do
    printf '%s' "$shown" | grep -qF "\"$quoted\"" || { echo "$(basename "$page") shows \"$quoted\" otherwise"; exit 1; }
  done || status=1
done
exit $status
