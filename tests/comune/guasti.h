#pragma once
// Faults for tests that hold as root too, where file permissions stop nothing:
// a disk that is full after a given number of bytes (the file size limit of
// the process), a child process that runs without the rights of root, and a
// call that must end in time.
#include <QtGlobal>

#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace guasti {

// While it lives, no file of this process grows past `byte` bytes: a write
// beyond fails with EFBIG, as it would on a full disk.
class DiscoPieno
{
public:
    explicit DiscoPieno(rlim_t byte)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_prima);
        m_segnale = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{byte, m_prima.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~DiscoPieno()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_prima);
        ::signal(SIGXFSZ, m_segnale);
    }
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

private:
    rlimit m_prima{};
    void (*m_segnale)(int) = SIG_DFL;
};

// DiscoPieno's fault for a program started by exec: what a child runs
// before the exec (processo::Opzioni::nelFiglio), kept through it.
inline std::function<void()> DiscoPienoDopoExec(rlim_t byte)
{
    return [byte] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{byte, byte};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    };
}

// Exit status of a child that could not set up its fault.
inline constexpr int kNonPreparato = 77;
// What NelFiglio returns when the child did not end in time or did not exit.
inline constexpr int kNonFinito = -1;

// Runs `corpo` in a child process and returns its exit status; kNonFinito
// when it did not end within `entroMs` (it is then killed) or ended otherwise
// than by exiting.
inline int NelFiglio(const std::function<int()> &corpo, int entroMs = 10000)
{
    const pid_t figlio = ::fork();
    if (figlio == 0)
        ::_exit(corpo());
    if (figlio < 0)
        return kNonFinito;
    int stato = 0;
    for (int atteso = 0;; atteso += 10) {
        const pid_t r = ::waitpid(figlio, &stato, WNOHANG);
        if (r == figlio)
            return WIFEXITED(stato) ? WEXITSTATUS(stato) : kNonFinito;
        if (r < 0 || atteso >= entroMs) {
            ::kill(figlio, SIGKILL);
            ::waitpid(figlio, &stato, 0);
            return kNonFinito;
        }
        const timespec dieciMs{0, 10 * 1000 * 1000};
        ::nanosleep(&dieciMs, nullptr);
    }
}

// In a child process: gives up the rights of root, when it has them, for
// those of the user "nobody". False when they cannot be given up.
inline bool SenzaPrivilegi()
{
    if (::geteuid() != 0)
        return true;
    const passwd *p = ::getpwnam("nobody");
    const uid_t uid = p ? p->pw_uid : 65534;
    const gid_t gid = p ? p->pw_gid : 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() != 0;
}

} // namespace guasti
