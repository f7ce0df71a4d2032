#pragma once
// Scoped busy cursor: pushes the wait cursor as the application's override cursor and pops it
// again at restore() or when it ends. Nested wait cursors each push and pop one entry.

class WaitCursor {
public:
    // With processEvents, pending events are handled once so the cursor shows before the work.
    explicit WaitCursor(bool processEvents = true);
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Pushes the cursor again after restore(); nothing while active.
    void show(bool processEvents = true);
    // Pops the cursor early (before a message box, say); nothing when not active.
    void restore();
    bool isActive() const { return m_active; }

private:
    void push(bool processEvents);

    bool m_active = false;
};
