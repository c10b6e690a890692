// SPDX-License-Identifier: MIT
#include "platform/exceptions.h"

#include <new>

namespace quorvel {

std::string CurrentExceptionMessage() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const Exception& e) {
        return e.Message();  // what() would end at a NUL taken from a file
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace quorvel
