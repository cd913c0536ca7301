#pragma once

#include <thread>

namespace ui {

// Loads the system's font configuration and font caches on a thread of its
// own while the application connects to the display. The first text a
// window measures would otherwise load them on the user-interface thread;
// the font database finds them loaded and only reads the font list. Wait
// before the first widget is made: until then nothing else asks for them,
// and a second load in parallel would do the work twice.
class FontConfigurationLoad
{
public:
    FontConfigurationLoad();
    // Waits, so that nothing outlives the program's start.
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad &) = delete;
    FontConfigurationLoad &operator=(const FontConfigurationLoad &) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace ui
