// What the program has asked of the panel, as opposed to what the window system is doing with
// it: opens and closes are animated and may be dropped, so the two can disagree for a while.
#pragma once

namespace brelo {

struct PopoverMachine {
    // What the shell must do after a transition.
    enum class Action { show, close, reopen, none };

    bool visible = false;       // the program considers the panel open
    bool closing = false;       // a close has started and its did-close notice is still due
    bool pendingReopen = false; // an open was asked for while closing
    bool pendingFocused = true; // whether that deferred open activates the application

    Action requestOpen(bool focused);
    Action requestClose();
    void didShow();
    void showFailed();
    void willClose();
    Action didClose();
    // Settles the machine when the did-close notice never came; same as didClose.
    Action forceSettle();
    // A close that cannot reach the window (it is no longer shown): no close notices will
    // follow, so nothing is closing and nothing waits to reopen.
    void closeNotDelivered();

    bool operator==(const PopoverMachine&) const = default;
};

// The case name, as traces print it.
const char* actionName(PopoverMachine::Action action);

} // namespace brelo
