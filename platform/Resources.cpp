/*
 * Keeps one registry of artwork factories, strings and menus by id, and makes images, pixmaps and
 * cursors from the factories when they are looked up. A single mutex guards all its tables. A
 * lookup that has to make something copies the factory out under the lock, runs it unlocked, then
 * locks again and searches for the id afresh, since the entry may have been removed meanwhile.
 * Pixmaps are built from the images; kept pixmaps and cursors are dropped when the application
 * object goes.
 */
#include "platform/Resources.h"

#include <QCoreApplication>
#include <map>
#include <mutex>

namespace qx {

namespace {

struct ImageEntry {
    QSize size;
    ImageFactory factory;
    bool kept = true; // false: made on every lookup, never held here
    QImage image;     // made on first use
    QPixmap pixmap;   // made on first use (bitmaps only)
};

struct CursorEntry {
    QSize size;
    CursorFactory factory;
    std::optional<QCursor> cursor; // made on first use, shared by every lookup
};

struct Registry {
    std::mutex mutex;
    std::map<int, ImageEntry> bitmaps;
    std::map<int, ImageEntry> pngs;
    std::map<int, CursorEntry> cursors;
    // The Chinese text first, the English second.
    std::map<int, std::pair<QString, QString>> strings;
    std::map<int, MenuItem> menus;
};

// Built on the first call, so a registration made during static initialisation finds it ready. The
// mutex is not recursive: code that holds it must not call a function here that locks it again.
Registry& R()
{
    static Registry registry;
    return registry;
}

// Pixmaps and cursors must not outlive the application object: drop them
// when it goes.
void DropPixmaps()
{
    std::lock_guard lock(R().mutex);
    // The images stay, because a QImage does not depend on the window system.
    for (auto& [id, entry] : R().bitmaps)
        entry.pixmap = QPixmap();
    for (auto& [id, entry] : R().cursors)
        entry.cursor.reset();
}

void DropPixmapsWithTheApplication()
{
    // A static's initialiser runs once, so the routine is added a single time however many lookups
    // come here; the comma expression only gives the static a value.
    static const bool registered = (qAddPostRoutine(DropPixmaps), true);
    Q_UNUSED(registered);
}

// Returns a reference to one of its arguments, so the caller must copy the text while they live.
// LoadString does so before its lock is released. With both texts empty the result is empty.
const QString& PickLanguage(const QString& chinese, const QString& english, bool inChinese)
{
    const QString& preferred = inChinese ? chinese : english;
    return preferred.isEmpty() ? (inChinese ? english : chinese) : preferred;
}

void RegisterImage(std::map<int, ImageEntry>& table, int id, QSize size, ImageFactory factory, bool kept = true)
{
    std::lock_guard lock(R().mutex);
    // The whole entry is replaced, so an image or pixmap made by an earlier factory for this id
    // goes with it.
    table[id] = ImageEntry{size, std::move(factory), kept, {}, {}};
}

template <typename Table>
void Unregister(Table& table, int id)
{
    std::lock_guard lock(R().mutex);
    table.erase(id);
}

template <typename Table>
std::vector<int> Ids(const Table& table)
{
    std::lock_guard lock(R().mutex);
    std::vector<int> ids;
    // A std::map is walked in key order, which gives the ascending ids.
    for (const auto& entry : table)
        ids.push_back(entry.first);
    return ids;
}

void WarnUnknown(const char* kind, int id)
{
    qWarning("resources: no %s with id %d", kind, id);
}

QSize ImageSize(std::map<int, ImageEntry>& table, int id)
{
    std::lock_guard lock(R().mutex);
    const auto it = table.find(id);
    return it == table.end() ? QSize() : it->second.size;
}

// The entry's image, made by its factory the first time. The factory runs
// outside the lock, so it may itself look resources up.
QImage Image(std::map<int, ImageEntry>& table, const char* kind, int id,
             QImage::Format format = QImage::Format_Invalid)
{
    ImageFactory factory;
    bool known = false;
    bool kept = true;
    {
        std::lock_guard lock(R().mutex);
        const auto it = table.find(id);
        if (it != table.end()) {
            // A null image counts as not made yet, so a factory that returned one is run again at
            // the next lookup.
            if (!it->second.image.isNull())
                return it->second.image;
            factory = it->second.factory;
            kept = it->second.kept;
            known = true;
        }
    }
    if (!known) {
        WarnUnknown(kind, id); // outside the lock: a log handler may look resources up
        return {};
    }
    QImage image = factory ? factory() : QImage();
    // Converted before it is kept, so later lookups get the wanted format without converting
    // again.
    if (format != QImage::Format_Invalid && !image.isNull())
        image = image.convertToFormat(format);
    // Nothing is stored for an unkept entry, so the test for a ready image above does not stop the
    // next lookup from running the factory again.
    if (!kept)
        return image;
    std::lock_guard lock(R().mutex);
    const auto it = table.find(id);
    // Two threads may have run the factory at the same time. The first image stored stays; the
    // other thread returns its own.
    if (it != table.end() && it->second.image.isNull())
        it->second.image = image;
    return image;
}

} // namespace

QString MenuItem::Text(bool inChinese) const
{
    return PickLanguage(chinese, english, inChinese);
}

// Searches depth first in list order, so of two commands with the same id the first one met wins.
// Separators and entries with a sub-menu do not match themselves, which keeps a search for id 0
// from stopping at a separator. The pointer leads into this menu's own items and is valid only
// while they are unchanged.
const MenuItem* MenuItem::Find(UINT commandId) const
{
    for (const MenuItem& item : items) {
        if (!item.separator && item.items.empty() && item.id == commandId)
            return &item;
        if (const MenuItem* found = item.Find(commandId))
            return found;
    }
    return nullptr;
}

void RegisterBitmap(int id, QSize size, ImageFactory factory)
{
    RegisterImage(R().bitmaps, id, size, std::move(factory));
}

void RegisterUnkeptBitmap(int id, QSize size, ImageFactory factory)
{
    RegisterImage(R().bitmaps, id, size, std::move(factory), false);
}

void RegisterPng(int id, QSize size, ImageFactory factory)
{
    RegisterImage(R().pngs, id, size, std::move(factory));
}

void RegisterCursor(int id, CursorFactory factory)
{
    RegisterCursor(id, QSize(), std::move(factory));
}

void RegisterCursor(int id, QSize size, CursorFactory factory)
{
    std::lock_guard lock(R().mutex);
    R().cursors[id] = CursorEntry{size, std::move(factory), {}};
}

void UnregisterBitmap(int id)
{
    Unregister(R().bitmaps, id);
}

void UnregisterPng(int id)
{
    Unregister(R().pngs, id);
}

void UnregisterCursor(int id)
{
    Unregister(R().cursors, id);
}

std::vector<int> RegisteredBitmapIds()
{
    return Ids(R().bitmaps);
}

std::vector<int> RegisteredPngIds()
{
    return Ids(R().pngs);
}

std::vector<int> RegisteredCursorIds()
{
    return Ids(R().cursors);
}

void RegisterString(int id, const QString& chinese, const QString& english)
{
    std::lock_guard lock(R().mutex);
    R().strings[id] = {chinese, english};
}

void RegisterMenu(int id, MenuItem menu)
{
    std::lock_guard lock(R().mutex);
    R().menus[id] = std::move(menu);
}

QSize BitmapSize(int id)
{
    return ImageSize(R().bitmaps, id);
}

QImage LoadBitmapImage(int id)
{
    return Image(R().bitmaps, "bitmap", id);
}

QPixmap LoadBitmap(int id)
{
    bool known = false;
    bool kept = true;
    {
        std::lock_guard lock(R().mutex);
        const auto it = R().bitmaps.find(id);
        if (it != R().bitmaps.end()) {
            if (!it->second.pixmap.isNull())
                return it->second.pixmap;
            kept = it->second.kept;
            known = true;
        }
    }
    if (!known) {
        WarnUnknown("bitmap", id);
        return {};
    }
    // Called without the lock, because LoadBitmapImage takes the same mutex.
    const QPixmap pixmap = QPixmap::fromImage(LoadBitmapImage(id));
    if (!kept)
        return pixmap;
    // Added before the pixmap is stored, so that a kept pixmap has its clean-up arranged. An
    // unkept one has returned above and needs none here.
    DropPixmapsWithTheApplication();
    std::lock_guard lock(R().mutex);
    const auto it = R().bitmaps.find(id);
    if (it != R().bitmaps.end())
        it->second.pixmap = pixmap;
    return pixmap;
}

QSize PngSize(int id)
{
    return ImageSize(R().pngs, id);
}

QImage LoadPngImage(int id)
{
    return Image(R().pngs, "PNG image", id, QImage::Format_ARGB32);
}

QSize CursorSize(int id)
{
    std::lock_guard lock(R().mutex);
    const auto it = R().cursors.find(id);
    return it == R().cursors.end() ? QSize() : it->second.size;
}

std::optional<QCursor> LoadCursor(int id)
{
    CursorFactory factory;
    {
        std::lock_guard lock(R().mutex);
        const auto it = R().cursors.find(id);
        // An unknown id and an entry with an empty factory get the same answer, without the
        // warning that images log. Calling an empty std::function would throw.
        if (it == R().cursors.end() || !it->second.factory)
            return std::nullopt;
        if (it->second.cursor)
            return it->second.cursor;
        factory = it->second.factory;
    }
    // Made outside the lock, like the images.
    const QCursor cursor = factory();
    DropPixmapsWithTheApplication();
    std::lock_guard lock(R().mutex);
    const auto it = R().cursors.find(id);
    // A cursor stored meanwhile by another lookup stays the shared one.
    if (it != R().cursors.end() && !it->second.cursor)
        it->second.cursor = cursor;
    return cursor;
}

QString LoadString(int id, bool chinese)
{
    std::lock_guard lock(R().mutex);
    const auto it = R().strings.find(id);
    if (it == R().strings.end())
        return {};
    return PickLanguage(it->second.first, it->second.second, chinese);
}

std::optional<MenuItem> LoadMenu(int id)
{
    std::lock_guard lock(R().mutex);
    const auto it = R().menus.find(id);
    if (it == R().menus.end())
        return std::nullopt;
    // A copy of the whole tree, so the caller may use it after the lock is gone and whatever is
    // registered later.
    return it->second;
}

// Only the registry's own references go. A caller that still holds a QPixmap or QImage keeps its
// data alive through Qt's implicit sharing.
void ReleaseResourceCache()
{
    std::lock_guard lock(R().mutex);
    for (auto* table : {&R().bitmaps, &R().pngs}) {
        for (auto& [id, entry] : *table) {
            entry.image = QImage();
            entry.pixmap = QPixmap();
        }
    }
    for (auto& [id, entry] : R().cursors)
        entry.cursor.reset();
}

} // namespace qx
