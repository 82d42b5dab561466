/*
 * Shows the title, the warnings about writing to the notes and a key prompt, then waits for the
 * one key that decides between going on and ending. It only draws and reads a key; no session
 * setting is changed here.
 */
#include "console/screen.h"
#include "session/steps.h"

namespace session {

using console::LineEnd;

Step OpeningScreen(Session& s) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  struct Line {
    int row, column;
    const char* text;
  };
  static const Line kLines[] = {
      {1, 29, "NOTEIN.EXE"},
      {2, 21, "Version 2.8, 05 May 1994"},
      {3, 20, "A LEAFLINE Importing Utility"},
      {8, 10, "This program will add data from any ASCII Text file to"},
      {9, 10, "your internal PAF notes.  It will not edit but can only"},
      {10, 10, "extend or add to your existing notes."},
      {12, 10, "NOTE that you _ARE WRITING_ to your PAF data with this"},
      {13, 10, "program so be sure to HAVE A GOOD CURRENT BACKUP before"},
      {14, 10, "proceeding."},
      {16, 10, "Do not use this program to enter notes if NTVFY.EXE "},
      {17, 10, "indicates an existing problem with your notes."},
      {19, 10, "The author assumes no liability for files damaged by the"},
      {20, 10, "use of this program."},
  };
  // Set before the loop because writeAt is given no colour and goes on in the one last set.
  c.setColour(console::Colour::Normal);
  for (const Line& line : kLines) console::writeAt(c, line.row, line.column, line.text, LineEnd::Ends);
  console::ShowHotKeys(c, 23, 15, {"Press <", "C", ">ontinue, any other key aborts."}, LineEnd::Ends);
  console::Key key = console::WaitKey(c);
  // C enters the set-up by the same step that R leads to after a failure.
  return console::isKey(key, 'C') ? Step::SetupRestart : Step::Terminated;
}

}  // namespace session
