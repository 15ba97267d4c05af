// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole small file, and removing it, with the care a settings file needs.
//
// Where it can, a write replaces the file at once: a temporary file beside it
// (".<name>.tavrix-tmp.<pid>.<random>", with the old file's mode, owner and extended attributes
// from its creation on), flushed to disk and renamed over it, so a crash or a full disk never
// leaves it half written. The writer holds a lock on its temporary file from its creation to
// the rename; temporary files of this tag on which no one holds the lock (writers killed on
// the way) are removed, in whatever PID namespace or on whatever machine they were written. A
// file system without locks keeps them. No other file beside it is touched. Where a
// replacement is impossible or would undo what the
// user set up (a folder the user cannot write to, a file with other hard links, a file owned by
// another user), the file is written in place and flushed to disk, as the classic profile
// functions do: room for the longer text is taken first, and a failed write puts the old bytes
// back, so the file is wholly old or wholly new; only a crash in the middle of the write can
// leave it half written. Only a regular file is read or written: anything else at the path
// fails at once, without waiting.
//
// A symbolic link stays one: the file it leads to is written. The file keeps its permissions
// and owner. A file without write permission is read-only for every user, root included: it is
// neither written nor removed.
namespace FileReplace {
bool write(const QString &path, const QByteArray &bytes);
// Removes the file, or the file a link leads to, keeping the link; false when it could not.
bool remove(const QString &path);
} // namespace FileReplace
