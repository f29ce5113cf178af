#pragma once
// Whole-process figures for the benchmarks: runs a program as its own
// process and reports its wall time, CPU time and peak memory, the median
// over several runs, as /usr/bin/time -v would, and what it printed.
//
// A child starts with the resident size of the process it was forked from,
// and its peak counts that; so programs are started by a launcher forked
// while the benchmark is still small, not by the benchmark itself.

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pavilo::bench {

struct TProcessFigures {
    double Seconds = 0;
    double Cpu = 0; // user and system
    double PeakMB = 0;
    bool Ok = false; // exited with status 0 (every run, for a median)
    std::string Output; // standard output (the last run's, for a median)
};

inline double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

namespace detail {

// Standard output is kept when capture, else thrown away.
inline TProcessFigures runOnce(const std::vector<std::string>& argv, bool capture)
{
    TProcessFigures f;
    int output[2];
    if (::pipe(output) != 0)
        return f;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        ::close(output[0]);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(capture ? output[1] : null, 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        _exit(127);
    }
    ::close(output[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            f.Output.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(output[0]);
    if (pid < 0)
        return f;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return f;
    f.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    auto secs = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    f.Cpu = secs(usage.ru_utime) + secs(usage.ru_stime);
    f.PeakMB = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
    f.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

inline bool readAll(int fd, void* data, size_t size)
{
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

inline bool writeAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace detail

class TLauncher {
public:
    // Forks the launcher: create it first thing in main.
    TLauncher()
    {
        int toLauncher[2], fromLauncher[2];
        if (::pipe(toLauncher) != 0 || ::pipe(fromLauncher) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(toLauncher[1]);
            ::close(fromLauncher[0]);
            serve(toLauncher[0], fromLauncher[1]);
            _exit(0);
        }
        ::close(toLauncher[0]);
        ::close(fromLauncher[1]);
        m_to = toLauncher[1];
        m_from = fromLauncher[0];
    }
    TLauncher(const TLauncher&) = delete;
    TLauncher& operator=(const TLauncher&) = delete;
    ~TLauncher()
    {
        if (m_to >= 0)
            ::close(m_to);
        if (m_from >= 0)
            ::close(m_from);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }

    // Runs argv to its end; its standard output is kept when capture, else
    // thrown away.
    TProcessFigures Run(const std::vector<std::string>& argv, bool capture = false)
    {
        TProcessFigures f;
        uint32_t count = static_cast<uint32_t>(argv.size());
        bool ok = m_to >= 0 && detail::writeAll(m_to, &count, sizeof count) &&
                  detail::writeAll(m_to, &capture, sizeof capture);
        for (const std::string& a : argv) {
            uint32_t len = static_cast<uint32_t>(a.size());
            ok = ok && detail::writeAll(m_to, &len, sizeof len) && detail::writeAll(m_to, a.data(), len);
        }
        TWire w{};
        if (!ok || !detail::readAll(m_from, &w, sizeof w))
            return {};
        f = {w.Seconds, w.Cpu, w.PeakMB, w.Ok, std::string(w.OutputSize, '\0')};
        if (!detail::readAll(m_from, f.Output.data(), f.Output.size()))
            return {};
        return f;
    }

    // The median of each figure over runs runs; cleanup runs before each
    // run and after the last.
    template <typename Cleanup>
    TProcessFigures RunMedian(const std::vector<std::string>& argv, int runs, Cleanup cleanup, bool capture = false)
    {
        std::vector<double> secs, cpu, peak;
        bool ok = true;
        std::string output;
        for (int r = 0; r < runs; ++r) {
            cleanup();
            TProcessFigures f = Run(argv, capture);
            ok = ok && f.Ok;
            secs.push_back(f.Seconds);
            cpu.push_back(f.Cpu);
            peak.push_back(f.PeakMB);
            output = std::move(f.Output);
        }
        cleanup();
        return {medianOf(secs), medianOf(cpu), medianOf(peak), ok, std::move(output)};
    }

private:
    struct TWire {
        double Seconds, Cpu, PeakMB;
        bool Ok;
        size_t OutputSize;
    };

    static void serve(int in, int out)
    {
        for (;;) {
            uint32_t count = 0;
            bool capture = false;
            if (!detail::readAll(in, &count, sizeof count) || !detail::readAll(in, &capture, sizeof capture))
                return;
            std::vector<std::string> argv(count);
            for (std::string& a : argv) {
                uint32_t len = 0;
                if (!detail::readAll(in, &len, sizeof len))
                    return;
                a.resize(len);
                if (!detail::readAll(in, a.data(), len))
                    return;
            }
            TProcessFigures f = detail::runOnce(argv, capture);
            TWire w{f.Seconds, f.Cpu, f.PeakMB, f.Ok, f.Output.size()};
            if (!detail::writeAll(out, &w, sizeof w) || !detail::writeAll(out, f.Output.data(), f.Output.size()))
                return;
        }
    }

    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
};

} // namespace pavilo::bench
