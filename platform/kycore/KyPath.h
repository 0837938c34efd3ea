#pragma once
// A file or folder path over QDir/QFileInfo, and the standard folders. Folder
// texts always end with a separator, so names are appended to them directly.
#include "kycore/KyString.h"

class KyPath {
public:
    KyPath() = default;
    // Text ending with a separator, or naming an existing folder, is a folder;
    // other text is a folder part and a file name.
    static KyPath createFromPath(const KyString& path);

    KyPath& folderAppend(const KyString& name);
    // The file name without its extension, and the extension without its dot.
    KyPath& fileNameSet(const KyString& name);
    KyPath& extensionSet(const KyString& ext);

    KyString folderGet() const { return folder_; }
    KyString fileNameGet() const;
    // Folder plus file name; a folder path ends with a separator.
    KyString textGet() const { return folder_ + fileNameGet(); }
    bool isFolder() const { return name_.isEmpty() && ext_.isEmpty(); }

    // Whether the file (or, for a folder path, the folder) exists.
    bool exists() const;
    // Creates the folder part with all missing parents; throws KyException naming it.
    void create() const;

    // Replaces every character of `charset` (the body of a regular-expression
    // class, e.g. ";.\\-\\s") and every character a file name cannot hold on
    // common file systems (control characters and \/:*?"<>|), and blanks, which
    // shells and scripts split names at, by `replacement`.
    static KyString makeSafe(const KyString& text, const KyString& charset = {},
                             const KyString& replacement = "_");

    // The folder of the running executable (from /proc/self/exe).
    static KyString stdAppPathGet();
    // The user's home folder ($HOME) and documents folder (the XDG one, the
    // home folder while that does not exist).
    static KyString stdHomeGet();
    static KyString stdDocsGet();
    // The roots a folder browser starts from: "/" and the home folder.
    static KyStringArray stdDriveNamesGet();

private:
    KyString folder_;  // with a trailing separator, or empty
    KyString name_;
    KyString ext_;
};
