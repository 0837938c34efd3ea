/*
 * Splits a path text into a folder part, a file name and an extension, and joins them back
 * together. A shared helper keeps every folder text cleaned and ending in exactly one separator.
 * The file also provides name sanitising and the standard folders of the user and the executable.
 */
#include "kycore/KyPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "kycore/KyException.h"

namespace {
const QChar kSep('/');

// Empty stays empty, so a path without a folder part keeps folder_ empty. Otherwise the path is
// cleaned and one separator is appended: "a//b/" becomes "a/b/", and "/" stays "/".
QString folderText(const QString& path) {
    if (path.isEmpty()) return {};
    QString f = QDir::cleanPath(path);
    if (!f.endsWith(kSep)) f += kSep;
    return f;
}
}  // namespace

KyPath KyPath::createFromPath(const KyString& path) {
    KyPath p;
    const QString& t = path.qt();
    const QFileInfo fi(t);
    // A folder path leaves name_ and ext_ empty, so isFolder() reports true.
    if (t.endsWith(kSep) || fi.isDir()) {
        p.folder_ = folderText(t);
        return p;
    }
    // Without this check, "report.txt" would get the folder "./" from fi.path(); with it, the
    // result is folder "", name "report" and extension "txt".
    p.folder_ = t.contains(kSep) ? folderText(fi.path()) : QString();
    // completeBaseName stops at the last dot, so "a.tar.gz" gives the name "a.tar" and the
    // extension "gz".
    p.name_ = fi.completeBaseName();
    p.ext_ = fi.suffix();
    // ".bashrc" has an empty base name and the suffix "bashrc", so it is kept whole as the name
    // with no extension.
    if (p.name_.isEmpty() && !p.ext_.isEmpty()) {  // ".hidden"
        p.name_ = fi.fileName();
        p.ext_ = KyString();
    }
    return p;
}

KyPath& KyPath::folderAppend(const KyString& name) {
    // The folder already ends with a separator, so plain concatenation is enough; from an empty
    // folder, "x" becomes "x/".
    folder_ = folderText(folder_.qt() + name.qt());
    return *this;
}

KyPath& KyPath::fileNameSet(const KyString& name) {
    name_ = name;
    return *this;
}

KyPath& KyPath::extensionSet(const KyString& ext) {
    // Only one leading dot is stripped: ".txt" becomes "txt".
    ext_ = ext.startsWith(".") ? KyString(ext.qt().mid(1)) : ext;
    return *this;
}

KyString KyPath::fileNameGet() const {
    return ext_.isEmpty() ? name_ : name_ + "." + ext_;
}

bool KyPath::exists() const {
    const QFileInfo fi(textGet());
    return isFolder() ? fi.isDir() : fi.exists();
}

void KyPath::create() const {
    // An empty folder part needs nothing. mkpath also returns true when the folder already exists.
    if (folder_.isEmpty() || QDir().mkpath(folder_)) return;
    throw KyException("Could not create the folder %s", folder_);
}

KyString KyPath::makeSafe(const KyString& text, const KyString& charset,
                          const KyString& replacement) {
    // The charset is pasted inside the bracket class, so it uses regular-expression syntax; a
    // charset of ";" also replaces semicolons.
    const QRegularExpression re(QStringLiteral("[\\x{00}-\\x{1F}\\s\\\\/:*?\"<>|") + charset.qt() +
                                QLatin1Char(']'));
    if (!re.isValid())
        throw KyException("The character set '%s' is not valid: %s", charset, re.errorString());
    QString out = text.qt();
    return out.replace(re, replacement.qt());
}

KyString KyPath::stdAppPathGet() {
    // The executable's link is resolved once per process and the result cached.
    static const KyString path = [] {
        const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
        return KyString(folderText(exe.absolutePath()));
    }();
    return path;
}

KyString KyPath::stdHomeGet() {
    return folderText(QDir::homePath());
}

KyString KyPath::stdDocsGet() {
    // The XDG documents folder is often only a name: a dialog opened there
    // would start nowhere.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(docs).isDir() ? KyString(folderText(docs)) : stdHomeGet();
}

KyStringArray KyPath::stdDriveNamesGet() {
    KyStringArray out;
    for (const QFileInfo& d : QDir::drives()) out.push_back(folderText(d.absoluteFilePath()));
    // The home folder too: a user's own files are reached without the walk from "/".
    const KyString home = stdHomeGet();
    // A home folder that is already one of the drive roots is not listed twice.
    if (std::find(out.begin(), out.end(), home) == out.end()) out.push_back(home);
    return out;
}
