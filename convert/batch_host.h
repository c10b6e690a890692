// SPDX-License-Identifier: MIT
#pragma once
// What the batch run needs of the window around it: the window, the command
// line and the tests each implement it.

#include <cstdint>
#include <string>

#include "convert/content_form.h"
#include "platform/exceptions.h"
#include "platform/open_dialog.h"
#include "platform/string_list.h"

namespace quorvel {

// Raised inside a file's turn when the host asked to stop (FileProgress gave
// false): the turn ends there with nothing of its output kept, and the run
// ends with it.
class ERunStopped : public Exception {
public:
    using Exception::Exception;
};

class BatchHost {
public:
    virtual ~BatchHost() = default;

    virtual TOpenDialog& OpenDialog() = 0;
    virtual std::string InputFolderText() = 0;
    virtual std::string OutputFolderText() = 0;
    // Index of the selected conversion type, -1 when none is selected.
    virtual int ConversionTypeIndex() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Starts the caption timer; a running timer is not restarted.
    virtual void EnableTimer() = 0;
    // A modal box with one OK button and the application's title.
    virtual void ShowPlainMessage(const std::string& text) = 0;
    // A modal error box captioned "Error". Detail is the system's reason for
    // a file error, or empty; the text itself is always exactly as given.
    virtual void ShowErrorBox(const std::string& text, const std::string& detail) = 0;
    // The run takes up files[index] (input, its full path) for the output
    // path named; then, unless the run ends there, the file's turn is over,
    // converted or not. A front end that names the file beside a message
    // follows these; the window needs neither.
    virtual void FileStarted(std::int64_t /*index*/, const std::string& /*input*/, const std::string& /*output*/) {}
    virtual void FileEnded(std::int64_t /*index*/) {}
    // The content of files[index] plainly is another form than its type
    // reads; the file was converted as its type all the same. Told once the
    // conversion has read the input, before the file's turn ends, also when
    // an exception ends it.
    virtual void ShowTypeHint(std::int64_t /*index*/, const WrongTypeHint& /*hint*/) {}
    // The run is about to take up these files (full paths) in turn, as the
    // indexes above count them; a window's drop may start several runs.
    virtual void FilesTaken(const TStringList& /*files*/) {}
    // The output of files[index] is in place, whole, at output; told before
    // the file's turn ends.
    virtual void FileWritten(std::int64_t /*index*/, const std::string& /*output*/) {}
    // How far the turn of files[index] has come: done of total, in bytes of
    // the input read and, for a type that reads its input whole, then of the
    // output made (total 0 while a stream's size is not known). Told at most
    // every 256 KiB of the input (4 MiB while one is read whole) or the
    // output. False stops the run: the turn ends with ERunStopped, and the
    // file's output is not written.
    virtual bool FileProgress(std::int64_t /*index*/, std::int64_t /*done*/, std::int64_t /*total*/) { return true; }
};

}  // namespace quorvel
