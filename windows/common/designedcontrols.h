#pragma once
// Makes a window's controls from its design table and hands them back by design name (or, for
// the parts of a skinned frame, by role), of the kind the table gives them.

#include <QObject>
#include <span>
#include <vector>

#include "windows/common/appcontext.h"
#include "windows/common/windowdesign.h"

namespace veloro {

class SystemServices;

class DesignedControls {
public:
    // Makes the rows' controls on `window`, in the rows' order: their design names, geometry,
    // captions, colours and looks. Pictures come later, with the skin (applySkinPictures).
    DesignedControls(QWidget* window, std::span<const ControlDesign> rows, SystemServices& system);

    // The control of that name; a name the table lacks, or a control of another kind, is a
    // mistake in the window's code and ends the program.
    template <typename T>
    T* get(const char* name) const {
        return checked<T>(find(name), name);
    }
    // The frame's part of that role, or null where the window has none.
    template <typename T>
    T* find(FrameRole role) const {
        for (const Entry& e : entries_)
            if (e.design->role == role) return checked<T>(e.object, e.design->name);
        return nullptr;
    }

    // Puts the skin pictures the table names on their controls, in the table's order.
    void applySkinPictures(const AppContext& ctx) const;
    // Starts the browsers of the rows that start at once (look::kStartsAtOnce).
    void startBrowsers() const;


private:
    struct Entry {
        const ControlDesign* design;
        QObject* object;
    };
    QObject* find(const char* name) const;
    QObject* make(QWidget* window, const ControlDesign& row, SystemServices& system) const;
    template <typename T>
    static T* checked(QObject* object, const char* name) {
        auto* control = qobject_cast<T*>(object);
        if (!control) missing(name);
        return control;
    }
    [[noreturn]] static void missing(const char* name);

    std::vector<Entry> entries_;
};

}  // namespace veloro
