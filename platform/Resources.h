#pragma once
// Resources by id: bitmaps, PNG images, cursors, strings and menus.
//
// Providers (the artwork and string tables) register a factory or the data
// for each id at start-up; lookups create an image once and keep it. Bitmaps
// and PNG images have separate id spaces. An unknown id gives a null image,
// no cursor, an empty string or no menu. Registration and image lookups are
// safe from any thread; pixmaps and cursors are for the user-interface thread.
#include "platform/WinTypes.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qx {

using ImageFactory = std::function<QImage()>;
using CursorFactory = std::function<QCursor()>;

// One entry of a menu resource: a command (id and texts), a separator, or a
// sub-menu (texts and items).
struct MenuItem {
    UINT id = 0;
    QString chinese;
    QString english;
    bool separator = false;
    std::vector<MenuItem> items;

    // The text in the language; the other language's text when it has none.
    QString Text(bool inChinese) const;
    // The entry with this command id in the tree below (not this entry itself).
    const MenuItem* Find(UINT commandId) const;
};

// Registering an id again replaces it. size is the size the artwork declares.
void RegisterBitmap(int id, QSize size, ImageFactory factory);
// A bitmap the registry makes on every lookup and never keeps: a large picture
// (a page's background) that the window showing it keeps once, for as long as
// it shows it, so that no second copy lives here.
void RegisterUnkeptBitmap(int id, QSize size, ImageFactory factory);
void RegisterPng(int id, QSize size, ImageFactory factory);
void RegisterCursor(int id, CursorFactory factory);
void RegisterCursor(int id, QSize size, CursorFactory factory);
// Removing an id (tests remove the temporary ones they registered).
void UnregisterBitmap(int id);
void UnregisterPng(int id);
void UnregisterCursor(int id);
// The ids registered so far, in ascending order.
std::vector<int> RegisteredBitmapIds();
std::vector<int> RegisteredPngIds();
std::vector<int> RegisteredCursorIds();
// A string that exists in one language only is given for both.
void RegisterString(int id, const QString& chinese, const QString& english = {});
// The root's items are the menu's top-level entries.
void RegisterMenu(int id, MenuItem menu);

// Image lookups of an unknown id give a null image and log one warning.
QSize BitmapSize(int id);          // the declared size; invalid for an unknown id
QImage LoadBitmapImage(int id);    // for pixel reads
QPixmap LoadBitmap(int id);        // for drawing
QSize PngSize(int id);
QImage LoadPngImage(int id);       // Format_ARGB32
QSize CursorSize(int id);          // invalid when the cursor declared none
std::optional<QCursor> LoadCursor(int id); // made once, then shared
QString LoadString(int id, bool chinese);
std::optional<MenuItem> LoadMenu(int id);

// The one picture of a window's background: made from the registry when it is
// first drawn, kept while the window shows that id, made again when it shows
// another (the language changed). With an unkept bitmap this is the only copy.
// User-interface thread only.
class ShownBitmap {
public:
    const QPixmap& Get(int id)
    {
        if (!m_id || *m_id != id) {
            m_pixmap = LoadBitmap(id);
            m_id = id;
        }
        return m_pixmap;
    }

private:
    std::optional<int> m_id;
    QPixmap m_pixmap;
};

// Drops every image and pixmap made so far (the registrations stay; a later
// lookup makes them again). Shut-down calls it before the application object
// goes, so that no pixmap outlives the window system.
void ReleaseResourceCache();

} // namespace qx
