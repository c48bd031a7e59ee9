// The error box every failure is shown in.
#pragma once

#include <QString>

#include "tcollection/form/design.h"
#include "tcollection/form/error_text.h"

// The caption of every error box and the application's title.
using tcollection::form::ApplicationTitle;

// The box's text is the form's rule; the handler that fills the box finds
// it beside the box.
namespace tcollection {
using form::WithFullStop;
}

// Application-modal, captioned ApplicationTitle, error icon, one OK button.
void ShowErrorBox(const QString& text);
