#pragma once
// What the batch run needs of the window around it: the window, the command
// line and the tests each implement it.

#include <cstdint>
#include <string>

#include "convert/content_form.h"
#include "platform/open_dialog.h"

namespace quorvel {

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
};

}  // namespace quorvel
