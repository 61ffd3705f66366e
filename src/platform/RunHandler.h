#pragma once

#include "platform/Dialogs.h"
#include "platform/FileError.h"

#include <exception>

namespace platform {

// Shows an error in the application's error box.
inline void showError(Dialogs& dialogs, const std::exception& error) {
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    dialogs.exceptionBox(fileError ? fileError->message() : QString::fromLocal8Bit(error.what()));
}

// Runs the handler of a control. An error it raises is shown in the
// application's error box and ends only this handler, so it never unwinds
// through the widget that emitted the signal.
template <typename Handler> void runHandler(Dialogs& dialogs, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showError(dialogs, error);
    }
}

} // namespace platform
