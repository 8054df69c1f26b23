// Measures the game against plain_window, a separate C program that opens
// one SDL window with the game's settings and loop and links nothing else.
// Both run as their own processes on a private virtual X server the
// benchmark starts, in turns, five rounds; every figure is the median with
// the spread (min-max) of the five.
//
//   zorbulon_bench ZORBULON PLAIN_WINDOW [--first-frame TURNS | --headless TURNS]
//   (needs Xvfb but for --headless; run it on a quiet machine)
//
// The headless rows measure the game against plain_script, found beside
// PLAIN_WINDOW: a C program that only reads the same script and exits.
//
// Everything is watched from outside the processes: the first frame is the
// first time the X server holds a window whose pixels are not all one
// colour (found through the DAMAGE extension and a read of the window),
// frames are the X server's damage reports, CPU is the kernel's run time of
// every thread, wake-ups are the kernel's context switches, and memory is
// the kernel's high-water mark.
//
// The game keeps nothing on disk from one start to the next, so every start
// of the title measured here is a first start.

// The game's headers before Xlib's, whose macros (FillSolid...) clash with its names.
#include "script/Session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The title's and the arcade's client areas, in pixels.
constexpr int title_w = 672, title_h = 549, arcade_w = 834, arcade_h = 734;
constexpr int rounds = 5;

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With an even count of turns the median lies halfway between the middle two.
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// ---- the kernel's view of a process ----

std::vector<std::string> tasks_of(pid_t pid) {
    std::vector<std::string> tasks;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') tasks.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return tasks;
}

// Nanoseconds every thread of the process has spent on a CPU.
double cpu_ms(pid_t pid) {
    double ns = 0;
    for (const auto& task : tasks_of(pid)) {
        double run = 0;
        std::ifstream(task + "/schedstat") >> run;
        ns += run;
    }
    return ns / 1e6;
}

long status_field(const std::string& file, const char* field) {
    std::ifstream in(file);
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return 0;
}

// Times any thread of the process went to sleep or was put off the CPU.
long wakeups(pid_t pid) {
    long n = 0;
    for (const auto& task : tasks_of(pid))
        n += status_field(task + "/status", "voluntary_ctxt_switches") +
             status_field(task + "/status", "nonvoluntary_ctxt_switches");
    return n;
}

double peak_mb(pid_t pid) {
    return status_field("/proc/" + std::to_string(pid) + "/status", "VmHWM") / 1024.0;
}

// In a child just forked: runs the program with its standard output
// thrown away, never returning.
[[noreturn]] void exec_quietly(const std::vector<std::string>& argv) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

pid_t launch(const std::vector<std::string>& argv) {
    pid_t child = fork();
    if (child == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        exec_quietly(argv);
    }
    return child;
}

void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// ---- the X server's view ----

int ignore_x_errors(Display*, XErrorEvent*) {
    return 0;
}

class XWatch {
public:
    explicit XWatch(Display* display) : d_(display) {
        int error = 0;
        if (!XDamageQueryExtension(d_, &damage_event_, &error)) {
            std::fprintf(stderr, "zorbulon_bench: the X server has no DAMAGE extension\n");
            std::exit(1);
        }
        XSetErrorHandler(ignore_x_errors);
        XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
        XSync(d_, False);
    }

    // Starts watching afresh: new windows, their frames, the first frame.
    void reset(double started_ms) {
        for (auto& [window, damage] : damages_)
            XDamageDestroy(d_, damage);
        damages_.clear();
        XSync(d_, False);
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
        }
        started_ = started_ms;
        first_frame_ = -1;
        frames = 0;
    }

    Display* display() const { return d_; }

    // Handles the X server's reports until the time given.
    void pump_until(double until_ms) {
        for (;;) {
            while (XPending(d_))
                handle();
            double left = until_ms - now_ms();
            if (left <= 0) return;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left) + 1);
        }
    }

    // Waits for the first frame; -1 when none came within the time given.
    double first_frame(double timeout_ms) {
        while (first_frame_ < 0 && now_ms() < started_ + timeout_ms)
            pump_until(std::min(now_ms() + 5, started_ + timeout_ms));
        return first_frame_;
    }

    long frames = 0; // damage reports on the program's windows

private:
    void handle() {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == CreateNotify) {
            Window w = e.xcreatewindow.window;
            damages_[w] = XDamageCreate(d_, w, XDamageReportNonEmpty);
            look(w);
        } else if (e.type == MapNotify) {
            look(e.xmap.window);
        } else if (e.type == damage_event_ + XDamageNotify) {
            auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&e);
            ++frames;
            XDamageSubtract(d_, damage->damage, None, None);
            look(damage->drawable);
        }
    }

    // A window counts as drawn once its pixels are not all one colour: a
    // window the X server has only cleared, or not yet filled, is one.
    void look(Window w) {
        if (first_frame_ >= 0) return;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a) || a.map_state != IsViewable) return;
        XImage* image = XGetImage(d_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) return;
        const unsigned long first = XGetPixel(image, 0, 0);
        bool plain = true;
        for (int y = 0; y < a.height && plain; y += 3)
            for (int x = 0; x < a.width && plain; x += 3)
                plain = XGetPixel(image, x, y) == first;
        XDestroyImage(image);
        if (!plain) first_frame_ = now_ms() - started_;
    }

    Display* d_;
    int damage_event_ = 0;
    std::map<Window, Damage> damages_;
    double started_ = 0, first_frame_ = -1;
};

// A private X server, so nothing else draws while we measure.
struct VirtualDisplay {
    pid_t pid = 0;
    Display* display = nullptr;

    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) std::exit(1);
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            // A black root, so a window not yet drawn is all one colour.
            // No reset when the last client leaves: a program started
            // while the server resets finds no display.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", "-br", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The display's number, then a newline, once it takes connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            std::fprintf(stderr, "zorbulon_bench: cannot start Xvfb\n");
            std::exit(1);
        }
        std::string name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
        display = XOpenDisplay(name.c_str());
        if (!display) {
            std::fprintf(stderr, "zorbulon_bench: cannot open %s\n", name.c_str());
            std::exit(1);
        }
    }
    ~VirtualDisplay() {
        XCloseDisplay(display);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// ---- workloads ----

// Steady arcade play for the seconds given, then the window closes. The
// hero keeps moving left and right, the four dragons keep falling (set in
// columns clear of the hero's path, so nobody is hit and play never
// pauses), and a full power bar is spent every half second: bananas, with
// slow motion and shrinking in turn every five seconds.
std::string arcade_script(long seconds) {
    std::ostringstream s;
    s << "seed 7\nclick frmCover.Command1\nwait 2\nclick frmCar.lblInstructions\n";
    const long cycles = seconds * 2;
    for (long c = 0; c < cycles; ++c) {
        const int columns[] = {0, 1500, 9000, 10500};
        for (int i = 0; i < 4; ++i)
            s << "set frmCar.imgDragon(" << i << ").Left " << columns[i] << "\n";
        s << "set frmCar.shpPowerBar.Width 1935\nkey " << (c % 10 == 5 ? (c % 20 == 5 ? 83 : 68) : 65)
          << "\n";
        s << "keydown 37\nwait 8\nkeyup 37\nkeydown 39\nwait 8\nkeyup 39\n";
        s << "keydown 37\nwait 8\nkeyup 37\nkeydown 39\nwait 8\nkeyup 39\n";
    }
    s << "close frmCar\n";
    return s.str();
}

// A start right after another run would be timed while the X server still
// works through what that run sent it; every start, on both sides, waits
// half a second first.
void settle(XWatch& watch) {
    XSync(watch.display(), False);
    watch.pump_until(now_ms() + 500);
}

struct IdleFigures {
    double first_ms = -1, peak = 0, wakeups_per_s = 0;
};

// The title (or the plain window at its size) left alone: first frame,
// then wake-ups from 2 s to 10 s, and the peak memory at 10 s.
IdleFigures idle_run(XWatch& watch, const std::vector<std::string>& argv) {
    settle(watch);
    double start = now_ms();
    watch.reset(start);
    pid_t pid = launch(argv);
    IdleFigures f;
    f.first_ms = watch.first_frame(10000);
    watch.pump_until(start + 2000);
    long before = wakeups(pid);
    watch.pump_until(start + 10000);
    f.wakeups_per_s = (wakeups(pid) - before) / 8.0;
    f.peak = peak_mb(pid);
    stop(pid);
    return f;
}

struct Play {
    double cpu = 0, server_cpu = 0;
    long frames = 0;
};

// Ten seconds of steady play, from 3 s after start.
Play play_run(XWatch& watch, pid_t server, const std::vector<std::string>& argv) {
    double start = now_ms();
    watch.reset(start);
    pid_t pid = launch(argv);
    watch.pump_until(start + 3000);
    double cpu0 = cpu_ms(pid), server0 = cpu_ms(server);
    long frames0 = watch.frames;
    watch.pump_until(start + 13000);
    Play p{cpu_ms(pid) - cpu0, cpu_ms(server) - server0, watch.frames - frames0};
    stop(pid);
    return p;
}

struct Headless {
    double wall_ms = 0, cpu_ms = 0;
};

// A headless run as its own process, started with posix_spawn, so that no
// copy of the benchmark's own memory is made for it or timed with it.
Headless headless_process(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    double start = now_ms();
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        wait4(pid, &status, 0, &usage);
    else
        status = 127 << 8;
    const double wall = now_ms() - start;
    posix_spawn_file_actions_destroy(&actions);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "zorbulon_bench: %s failed\n", argv[0].c_str());
    return {wall, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// The peak memory of a headless run, read from the kernel as the process
// exits (stopped there by ptrace): a child's own high-water mark counts
// the benchmark's memory it started as a copy of.
double headless_peak(const std::vector<std::string>& argv) {
    pid_t pid = fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        exec_quietly(argv);
    }
    int status = 0;
    double peak = 0;
    waitpid(pid, &status, 0); // stopped at the exec
    if (WIFSTOPPED(status)) {
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
        ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
            int signal = WSTOPSIG(status);
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                peak = peak_mb(pid);
                signal = 0;
            }
            ptrace(PTRACE_CONT, pid, nullptr, signal);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "zorbulon_bench: %s failed\n", argv[0].c_str());
    return peak;
}

std::string figure(const Spread& s, const char* unit, int decimals = 1) {
    char text[128];
    std::snprintf(text, sizeof text, "%.*f %s (%.*f–%.*f)", decimals, s.median, unit, decimals, s.min,
                  decimals, s.max);
    return text;
}

std::string ratio(const std::vector<double>& game, const std::vector<double>& plain) {
    std::vector<double> r;
    for (size_t i = 0; i < game.size(); ++i)
        r.push_back(plain[i] > 0 ? game[i] / plain[i] : 0);
    Spread s = spread(r);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f× (%.2f–%.2f)", s.median, s.min, s.max);
    return text;
}

// Only the first title frame, N turns each: quick enough to try a change.
int first_frames_only(const std::string& game, const std::string& plain, int turns) {
    VirtualDisplay x;
    XWatch watch(x.display);
    std::vector<double> first[2], cpu[2];
    for (int r = 0; r < turns; ++r)
        for (int side : {r % 2, 1 - r % 2}) {
            settle(watch);
            double start = now_ms();
            watch.reset(start);
            pid_t pid = side == 0 ? launch({game, "--seed", "1"})
                                  : launch({plain, std::to_string(title_w), std::to_string(title_h), "0"});
            first[side].push_back(watch.first_frame(10000));
            cpu[side].push_back(cpu_ms(pid));
            stop(pid);
        }
    std::printf("| First title frame seen by the X server | %s | %s | %s |\n",
                figure(spread(first[0]), "ms").c_str(), figure(spread(first[1]), "ms").c_str(),
                ratio(first[0], first[1]).c_str());
    std::printf("| CPU used by then | %s | %s | %s |\n", figure(spread(cpu[0]), "ms").c_str(),
                figure(spread(cpu[1]), "ms").c_str(), ratio(cpu[0], cpu[1]).c_str());
    return 0;
}

// plain_script, built beside plain_window.
std::string plain_script_beside(const std::string& plain_window) {
    const size_t slash = plain_window.rfind('/');
    return (slash == std::string::npos ? "" : plain_window.substr(0, slash + 1)) + "plain_script";
}

// The headless rows: the arcade play as scripts of a minute, an hour and
// ten hours. Each script runs as a whole process, the game and plain_script
// in alternating turns, and the shorter two in the benchmark's own process
// through the driver as well.
void headless_rows(const std::string& game, const std::string& plain, const std::string& dir, int turns) {
    std::map<long, std::string> scripts;
    for (long seconds : {60L, 3600L, 36000L}) {
        scripts[seconds] = dir + "/play-" + std::to_string(seconds) + ".script";
        std::ofstream(scripts[seconds]) << arcade_script(seconds);
    }
    // [0] one minute, [1] one hour; wall and CPU times in ms.
    std::vector<double> in_process[2], wall[2][2], cpu[2][2], ten_hour_peak[2];
    for (int r = 0; r < turns; ++r) {
        for (int k = 0; k < 2; ++k) {
            const long seconds = k == 0 ? 60 : 3600;
            std::ifstream in(scripts[seconds]);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            double start = now_ms();
            zr::script::HeadlessRun run = zr::script::run_headless(text);
            in_process[k].push_back(seconds * 1000.0 / (now_ms() - start));
            if (run.exit_code != 0) std::fprintf(stderr, "zorbulon_bench: in-process run failed\n");
            for (int side : {r % 2, 1 - r % 2}) {
                Headless h = side == 0 ? headless_process({game, "--headless", "--script", scripts[seconds]})
                                       : headless_process({plain, scripts[seconds]});
                wall[k][side].push_back(h.wall_ms);
                cpu[k][side].push_back(h.cpu_ms);
            }
        }
        for (int side : {r % 2, 1 - r % 2})
            ten_hour_peak[side].push_back(
                side == 0 ? headless_peak({game, "--headless", "--script", scripts[36000]})
                          : headless_peak({plain, scripts[36000]}));
        std::fprintf(stderr, "headless round %d of %d done\n", r + 1, turns);
    }
    for (const auto& [seconds, path] : scripts)
        std::remove(path.c_str());

    auto real_time = [](const std::vector<double>& ms, double seconds) {
        std::vector<double> speed;
        for (double m : ms)
            speed.push_back(m > 0 ? seconds * 1000.0 / m : 0);
        return spread(speed);
    };
    const char* names[2] = {"one-minute", "one-hour"};
    for (int k = 0; k < 2; ++k) {
        const double seconds = k == 0 ? 60 : 3600;
        std::printf("| Headless, %s script, in process | %s | | |\n", names[k],
                    figure(spread(in_process[k]), "× real time", 0).c_str());
        std::printf(
            "| Headless, %s script, whole process, start to exit (against plain_script) | %s | %s | %s |\n",
            names[k], figure(spread(wall[k][0]), "ms", 2).c_str(),
            figure(spread(wall[k][1]), "ms", 2).c_str(), ratio(wall[k][0], wall[k][1]).c_str());
        std::printf("| Headless, %s script, whole process | %s | | |\n", names[k],
                    figure(real_time(wall[k][0], seconds), "× real time", 0).c_str());
        std::printf("| Headless, %s script, whole process, CPU (against plain_script) | %s | %s | %s |\n",
                    names[k], figure(spread(cpu[k][0]), "ms", 2).c_str(),
                    figure(spread(cpu[k][1]), "ms", 2).c_str(), ratio(cpu[k][0], cpu[k][1]).c_str());
        std::printf("| Headless, %s script, whole process, against its CPU time | %s | | |\n", names[k],
                    figure(real_time(cpu[k][0], seconds), "×", 0).c_str());
    }
    std::printf("| Headless, ten-hour script, peak memory (against plain_script) | %s | %s | %s |\n",
                figure(spread(ten_hour_peak[0]), "MB").c_str(),
                figure(spread(ten_hour_peak[1]), "MB").c_str(),
                ratio(ten_hour_peak[0], ten_hour_peak[1]).c_str());
}

// Only the headless rows, N turns each: no X server needed.
int headless_only(const std::string& game, const std::string& plain, int turns) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorbulon-bench-XXXXXX";
    if (!mkdtemp(dir.data())) {
        std::perror("zorbulon_bench: mkdtemp");
        return 1;
    }
    std::printf("Medians of %d alternating runs, spread (min–max) in brackets.\n\n", turns);
    std::printf("| What | Game | Plain script | Ratio |\n|---|---|---|---|\n");
    headless_rows(game, plain_script_beside(plain), dir, turns);
    rmdir(dir.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[3]) == "--first-frame")
        return first_frames_only(argv[1], argv[2], std::atoi(argv[4]));
    if (argc == 5 && std::string(argv[3]) == "--headless")
        return headless_only(argv[1], argv[2], std::max(1, std::atoi(argv[4])));
    if (argc != 3) {
        std::fprintf(
            stderr, "usage: zorbulon_bench ZORBULON PLAIN_WINDOW [--first-frame TURNS | --headless TURNS]\n");
        return 2;
    }
    const std::string game = argv[1], plain = argv[2];
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorbulon-bench-XXXXXX";
    if (!mkdtemp(dir.data())) {
        std::perror("zorbulon_bench: mkdtemp");
        return 1;
    }
    const std::string play_script = dir + "/play.script";
    std::ofstream(play_script) << arcade_script(20);

    VirtualDisplay x;
    XWatch watch(x.display);
    const std::string tw = std::to_string(title_w), th = std::to_string(title_h),
                      aw = std::to_string(arcade_w), ah = std::to_string(arcade_h);

    std::vector<double> first[2], peak[2], wake[2], cpu[2], server[2], frames[2], cost[2], block_wake;
    for (int r = 0; r < rounds; ++r) {
        // Turns alternate, so a slow spell of the machine hits both sides.
        for (int k = 0; k < 2; ++k) {
            const int side = (r + k) % 2; // 0 game, 1 plain window
            IdleFigures w =
                side == 0 ? idle_run(watch, {game, "--seed", "1"}) : idle_run(watch, {plain, tw, th, "0"});
            first[side].push_back(w.first_ms);
            peak[side].push_back(w.peak);
            wake[side].push_back(w.wakeups_per_s);
            Play p = side == 0 ? play_run(watch, x.pid, {game, "--script", play_script})
                               : play_run(watch, x.pid, {plain, aw, ah, "0"});
            cpu[side].push_back(p.cpu);
            server[side].push_back(p.server_cpu);
            frames[side].push_back(static_cast<double>(p.frames));
            cost[side].push_back(p.frames ? (p.cpu + p.server_cpu) / static_cast<double>(p.frames) / 15.625
                                          : 0);
        }
        block_wake.push_back(idle_run(watch, {plain, tw, th, "0", "--block"}).wakeups_per_s);
        std::fprintf(stderr, "round %d of %d done\n", r + 1, rounds);
    }

    std::remove(play_script.c_str());

    std::printf("Medians of %d alternating runs, spread (min–max) in brackets.\n\n", rounds);
    std::printf("| What | Game | Plain window | Ratio |\n|---|---|---|---|\n");
    std::printf("| First title frame seen by the X server | %s | %s | %s |\n",
                figure(spread(first[0]), "ms").c_str(), figure(spread(first[1]), "ms").c_str(),
                ratio(first[0], first[1]).c_str());
    std::printf("| Peak memory, title, 10 s | %s | %s | %s |\n", figure(spread(peak[0]), "MB").c_str(),
                figure(spread(peak[1]), "MB").c_str(), ratio(peak[0], peak[1]).c_str());
    std::printf("| CPU in arcade play, steady, 10 s | %s | %s | %s |\n",
                figure(spread(cpu[0]), "ms", 0).c_str(), figure(spread(cpu[1]), "ms", 0).c_str(),
                ratio(cpu[0], cpu[1]).c_str());
    std::printf("| Frames presented in those 10 s | %s | %s | |\n", figure(spread(frames[0]), "", 0).c_str(),
                figure(spread(frames[1]), "", 0).c_str());
    std::printf("| X server CPU in those 10 s | %s | %s | %s |\n", figure(spread(server[0]), "ms", 0).c_str(),
                figure(spread(server[1]), "ms", 0).c_str(), ratio(server[0], server[1]).c_str());
    std::printf("| Cost of a frame in a real window, program and X server, in ticks | %s | %s | %s |\n",
                figure(spread(cost[0]), "", 3).c_str(), figure(spread(cost[1]), "", 3).c_str(),
                ratio(cost[0], cost[1]).c_str());
    std::printf("| Wake-ups per second, idle title (plain window: its 64-a-second loop) | %s | %s | |\n",
                figure(spread(wake[0]), "", 1).c_str(), figure(spread(wake[1]), "", 1).c_str());
    std::printf("| Wake-ups per second, idle title (plain window: blocking on input) | %s | %s | |\n",
                figure(spread(wake[0]), "", 1).c_str(), figure(spread(block_wake), "", 1).c_str());
    headless_rows(game, plain_script_beside(plain), dir, rounds);
    rmdir(dir.c_str());
    return 0;
}
