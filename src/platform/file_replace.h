// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole small file, and removing it, with the care a settings file needs.
//
// Where it can, a write replaces the file at once: a temporary file beside it (its name holds
// the writer's process id), flushed to disk and renamed over it, so a crash or a full disk
// never leaves it half written. Temporary files that writers killed on the way left behind are
// removed once their process is gone. Where a replacement is impossible or would undo what the
// user set up (a folder the user cannot write to, a file with other hard links, a file owned by
// another user), the file is written in place and flushed to disk, as the classic profile
// functions do: room for the longer text is taken first, so a full disk leaves it as it was,
// but a crash in the middle of the write can leave it half written.
//
// A symbolic link stays one: the file it leads to is written. The file keeps its permissions
// and owner. A file without write permission is read-only for every user, root included: it is
// neither written nor removed.
namespace FileReplace {
bool write(const QString &path, const QByteArray &bytes);
// Removes the file, or a link itself and not its target; false when it could not.
bool remove(const QString &path);
} // namespace FileReplace
