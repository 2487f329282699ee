#pragma once
// Knows which windows are open. Each window kind exists at most once: opening an open window
// keeps it and runs nothing; otherwise the window is created, its created event runs inside
// the call, and it is shown afterwards unless its design hides it or it closed meanwhile.

#include <QPointer>
#include <map>
#include <typeindex>

#include "platform/ui/window.h"

namespace veloro {

class WindowRegistry {
public:
    // Modal holds the caller until the window has closed; ModalAtOnce returns once it is shown.
    enum class Mode { Modeless, Modal, ModalAtOnce };

    // The window, or nullptr when it closed during its creation (or, modal, after it closed).
    template <typename W, typename... Args>
    W* open(Mode mode, Args&&... args) {
        if (W* existing = find<W>()) return existing;
        auto* w = new W(std::forward<Args>(args)...);
        windows_[typeid(W)] = w;
        runCreated(w, mode);
        return find<W>();
    }

    template <typename W>
    W* find() const {
        auto it = windows_.find(typeid(W));
        if (it == windows_.end() || !it->second || it->second->isClosed()) return nullptr;
        return static_cast<W*>(it->second.data());
    }

    template <typename W>
    void close() {
        if (W* w = find<W>()) w->close();
    }

    // Closes every open window, for the end of the run.
    void closeAll();
    // Has every open window write the markers its close button leaves.
    void recordAllClosed();
    // At the end of the run: deletes every top-level window, closed or not, so that no page
    // outlives the browser profile.
    static void deleteAllWindows();

private:
    void runCreated(Window* w, Mode mode);

    std::map<std::type_index, QPointer<Window>> windows_;
};

}  // namespace veloro
