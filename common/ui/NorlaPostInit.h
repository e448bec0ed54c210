#pragma once
// Components whose set-up needs the login session register here from their constructor;
// start-up runs every registered post-initialisation once. A component made after that run
// is refused (Register answers false) and sets itself up at once.

#include <mutex>
#include <set>

class NorlaPostInit
{
public:
    virtual ~NorlaPostInit() = default;
    virtual void PostInit() {}
};

class NorlaPostInitManager
{
public:
    static NorlaPostInitManager& Instance();
    NorlaPostInitManager() = default;
    virtual ~NorlaPostInitManager() = default;

    bool Register(NorlaPostInit* object);
    void Unregister(NorlaPostInit* object);
    // Calls every registered object once, holding the lock: a post-initialisation must not
    // register or unregister. One that throws ends the run, which may then be tried again.
    void RunAll();
    bool IsDone();
    // Back to before start-up, as a plug-in loaded again finds it: components made from now on
    // register again and wait for the next start-up's run.
    void Reset();

private:
    bool done_ = false;
    std::set<NorlaPostInit*> registered_;
    std::mutex lock_;
};
