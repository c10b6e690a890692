// SPDX-License-Identifier: MIT
#pragma once
// The files the port commands send and write live with the engine that both
// front ends share.

#include "portrun/port_files.h"
