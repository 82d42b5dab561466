#pragma once
// The plain-text description of a database that paf-make builds. One item per
// line; blank lines and lines whose first non-blank character is "#" are
// ignored; key words may be typed in either case; attribute lines belong to the
// individual line above them (indenting them is usual, not required), and
// marriage lines may stand anywhere, before or after the individuals they name.
//
//   individual 1 Smith / John / Henry    RIN (the next one), surname / given name / second given name
//     sex M                              M, F or any other single character (default M)
//     born 12 Mar 1850                   [bef|abt|aft] [day] [month] year[/second year]
//     christened abt 1850                the same forms; "bytes 7C 70 96 00" gives the packed bytes
//     married 3                          the individual's own marriage (else set by a "marriage" line)
//     parents 2                          the marriage of the individual's parents
//     note Dear John,                    one line of the note pad, the text after one blank kept as typed
//     note                               an empty line
//     blocks 4 6                         the note blocks of the pad, in chain order (default: the next free)
//   marriage 1 husband 1 wife 2          the next marriage; a RIN left out or 0 is none; each partner
//                                        whose own marriage is not given gets this one
//   damage notesref 3 -1                 raw overrides for damaged databases, applied after the layout
//   damage nextblock 2 9                   a notesRef, a block's link, the header texts,
//   damage highestrin 12x                  and "damage orphan": a block of text past highestBlock
//   damage highestblock 99
//   damage orphan
//
// Names are trimmed of blanks around the "/" separators; a missing part is no name.
#include <stdexcept>
#include <string>
#include <vector>

#include "database_builder.h"

namespace paftools {

class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fails with DescriptionError naming the line of the first mistake.
DatabaseBuilder parseDescription(const std::vector<std::string>& lines);

}  // namespace paftools
