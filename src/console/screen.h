#pragma once
// The screen and keyboard operations every screen of the program is built from.
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

enum class LineEnd { Ends, Keeps };

void ClearScreen(Console& c);
// Writes at the cursor; Ends leaves the cursor at column 1 of the next row.
void writeText(Console& c, std::string_view text, LineEnd end);
void writeAt(Console& c, int row, int column, std::string_view text, LineEnd end);
// The text in bright white; normal white stays in effect.
void writeBrightAt(Console& c, int row, int column, std::string_view text, LineEnd end);
// Pieces at odd places in normal white, at even places (the key letters) in
// bright white; normal white stays in effect.
void ShowHotKeys(Console& c, int row, int column, std::initializer_list<std::string_view> pieces, LineEnd end);
Key WaitKey(Console& c);
// Waits until a key of `accepted` is pressed; returns its position from 1.
int WaitChoice(Console& c, std::string_view accepted);
FieldSpot captureSpot(const Console& c);
// Reads one typed line at the spot in bright white, echoed; bright white stays.
std::string ReadField(Console& c, FieldSpot spot);
// Writes `count` blanks from (row, column) in the current colour, ending the line.
void BlankAt(Console& c, int row, int column, int count);
void BlankAt(Console& c, FieldSpot spot, int count);
// 900 Hz for 4 ticks of the 18.2 Hz system clock.
void ErrorBeep(Console& c);
// The key upper-cased (a..z only).
Key upperKey(const Key& key);
bool isKey(const Key& key, char letter);  // the letter in either case

// A number as the DOS console shows it: sign place (blank or "-"), digits, one
// trailing blank; a fraction with at most seven significant digits.
std::string numberText(double value);
// The same without the sign place and trailing blank ("25", "-3", "100.5").
std::string plainNumberText(double value);

}  // namespace console
