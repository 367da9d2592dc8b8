/*
 * Keeps the panel's requested state in flags and returns the action the caller must carry out.
 * requestOpen leaves visible unset until didShow confirms the window, while requestClose changes
 * the flags at once. An open requested during a close is remembered, and didClose hands it back as
 * reopen.
 */
#include "PopoverMachine.h"

namespace brelo {

PopoverMachine::Action PopoverMachine::requestOpen(bool focused) {
    if (visible)
        return Action::none;
    if (closing) {
        pendingReopen = true;
        // A repeated request overwrites this, so the latest one decides the focus.
        pendingFocused = focused;
        return Action::none;
    }
    return Action::show;
}

PopoverMachine::Action PopoverMachine::requestClose() {
    if (!visible)
        return Action::none;
    visible = false;
    closing = true;
    return Action::close;
}

void PopoverMachine::didShow() {
    visible = true;
    closing = false;
}

void PopoverMachine::showFailed() {
    visible = false;
}

void PopoverMachine::willClose() {
    visible = false;
    closing = true;
}

PopoverMachine::Action PopoverMachine::didClose() {
    visible = false;
    closing = false;
    if (pendingReopen) {
        // Cleared before returning, so a did-close notice arriving after forceSettle does not ask
        // for the same reopen twice.
        pendingReopen = false;
        return Action::reopen;
    }
    return Action::none;
}

PopoverMachine::Action PopoverMachine::forceSettle() {
    return didClose();
}

void PopoverMachine::closeNotDelivered() {
    closing = false;
    pendingReopen = false;
}

const char* actionName(PopoverMachine::Action action) {
    switch (action) {
    case PopoverMachine::Action::show:
        return "show";
    case PopoverMachine::Action::close:
        return "close";
    case PopoverMachine::Action::reopen:
        return "reopen";
    case PopoverMachine::Action::none:
        return "none";
    }
    return "none";
}

} // namespace brelo
