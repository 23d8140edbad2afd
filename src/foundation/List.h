#pragma once

namespace Tovra {
namespace DataCollection {

// A node of a List: the value lives in a separately allocated cell.
template <class T>
struct ListNode {
    ListNode* next;
    ListNode* prev;
    T* value;
};

// Doubly linked list. Clearing frees the nodes and cells from the tail, never touching
// objects that pointer elements point to.
template <class T, class ArgT = const T&>
class List {
public:
    using Node = ListNode<T>;

    List() {}
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { Clear(); }

    Node* Add(ArgT value) {
        Node* node = new Node{nullptr, tail, new T(value)};
        if (tail) {
            tail->next = node;
        } else {
            head = node;
        }
        tail = node;
        ++count;
        return node;
    }

    Node* InsertAfter(Node* after, ArgT value) {
        Node* node = new Node{after->next, after, new T(value)};
        if (after->next) {
            after->next->prev = node;
        } else {
            tail = node;
        }
        after->next = node;
        ++count;
        return node;
    }

    void Clear() {
        while (tail) {
            Node* node = tail;
            tail = node->prev;
            delete node->value;
            delete node;
        }
        head = nullptr;
        count = 0;
    }

    int GetCount() const { return count; }

    Node* head = nullptr;
    Node* tail = nullptr;
    int count = 0;
};

template <class P>
class InstanceList;

// A List of pointers that owns the objects: clearing deletes them in the order they were added.
template <class T>
class InstanceList<T*> : public List<T*, T*> {
public:
    ~InstanceList() { Clear(); }

    void Clear() {
        for (auto* node = this->head; node; node = node->next) {
            delete *node->value;
            *node->value = nullptr;
        }
        List<T*, T*>::Clear();
    }
};

}  // namespace DataCollection
}  // namespace Tovra
