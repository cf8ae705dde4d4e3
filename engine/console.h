#pragma once
// Standard output is shared by the thinking thread and the XBoard loop: whoever writes a
// whole line or message to it holds this lock, so no line of one thread enters the other's.

#include <mutex>

std::mutex& console_mutex();
