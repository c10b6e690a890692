// SPDX-License-Identifier: MIT
#include "app/start_request.h"

#include <filesystem>

#include "app/Main.h"
#include "app/check_window.h"
#include "app/port_dialogs.h"
#include "app/qt_text.h"

namespace quorvel {
namespace {

std::vector<std::string> FullPaths(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(file, error);
        paths.push_back(error ? file : full.string());
    }
    return paths;
}

}  // namespace

void CarryOut(TfMain& window, const StartRequest& request) {
    using Action = StartRequest::Action;
    switch (request.action) {
        case Action::Window: return;
        case Action::Convert: {
            QList<QUrl> urls;
            for (const std::string& path : FullPaths(request.files)) urls.append(QUrl::fromLocalFile(PathToQt(path)));
            window.FilesDropped(urls);
            return;
        }
        case Action::Check: ShowCheckWindow(&window, FullPaths(request.files)); return;
        case Action::Send: ShowSendDialog(&window, FullPaths(request.files)); return;
        case Action::Receive: ShowReceiveDialog(&window); return;
    }
}

}  // namespace quorvel
