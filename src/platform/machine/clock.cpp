#include <ctime>
#include <string>

#include "platform/console.h"
#include "platform/run/console_io.h"

namespace con {
namespace {

std::string localClock(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace

std::string readTimeText() {
    ConsoleIo* io = currentIo();
    std::string time = io && io->fixedTime ? *io->fixedTime : localClock("%H:%M:%S");
    if (io && io->recorder) io->recorder->timeRead(time);
    return time;
}

std::string readDateText() {
    ConsoleIo* io = currentIo();
    std::string date = io && io->fixedDate ? *io->fixedDate : localClock("%m-%d-%Y");
    if (io && io->recorder) io->recorder->dateRead(date);
    return date;
}

}  // namespace con
