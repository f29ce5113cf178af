#pragma once
// What a node asks before it changes its place: while a recorder is in a
// transaction, SetParent and SetIndex hand their steps to it instead of
// carrying them out. The transaction manager is the recorder of a document;
// the node tree knows only this interface.

namespace pavilo {

class TNode;

class TStepRecorder {
public:
    virtual bool InTransaction() const = 0;
    virtual void RecordSetParent(TNode* node, TNode* newParent) = 0;
    virtual void RecordSetIndex(TNode* node, int newIndex) = 0;

protected:
    ~TStepRecorder() = default;
};

} // namespace pavilo
