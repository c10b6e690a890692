# SPDX-License-Identifier: MIT
include(${CMAKE_CURRENT_LIST_DIR}/header_package.cmake)
quorvel_host_headers(CLI11::CLI11 CLI)
