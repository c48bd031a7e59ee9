// What the program and tcollection-keep-clipboard say to each other over the
// keeper's standard input and output, one socket:
//
//   program starts   tcollection-keep-clipboard --from WINDOW --length N
//   keeper           "ready\n" once it is connected to the display
//   program          exactly N bytes of UTF-8 text, then end of file
//   keeper           "ok\n" once the clipboard is its own, "newer\n" when a
//                    copy made elsewhere replaced ours meanwhile, or
//                    "error: REASON\n" at any point instead
//
// The length is what lets the keeper tell a whole text from one cut short.
#pragma once

namespace tcollection::handover {

inline constexpr char Ready[] = "ready";
inline constexpr char Taken[] = "ok";
inline constexpr char Newer[] = "newer";
inline constexpr char ErrorPrefix[] = "error: ";

}  // namespace tcollection::handover
