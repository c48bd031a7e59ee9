// The error box every failure is shown in.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "tcollection/generator.h"

// The caption of every error box and the application's title.
inline constexpr const char* ApplicationTitle = "TCollection";

// The message as the box shows it: a full stop is appended when the last
// character, its first byte taken unsigned, sorts after '.'; so a letter,
// digit, '?' or ':' gains one, while '.', '!', ')' or a space do not.
std::string WithFullStop(std::string_view message, const tcollection::LeadByteSet& leadBytes = {});

// Application-modal, captioned ApplicationTitle, error icon, one OK button.
void ShowErrorBox(const QString& text);
