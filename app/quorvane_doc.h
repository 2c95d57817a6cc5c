#pragma once
// The single document: it holds no data but a modified flag.

class CQuorvaneDoc {
public:
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool OnNewDocument() { return true; }

private:
    bool m_bModified = false;
};
