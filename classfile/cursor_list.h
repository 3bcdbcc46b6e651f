// Intrusive circular singly linked list with one built-in scan position.
//
// Every collection of the class model is a CursorList, except the constant
// pool (constant_list.h), which walks the same way without links. The ring
// is reached through `tail`, whose `next` is the head. A scan is rewind() followed by
// next() until it returns null; during a scan the caller may unlink the
// current element with removeCurrent() and may append. Removing the tail
// during a scan makes the scan start over from the head: the position "on the
// tail" and "before the head" cannot be told apart, and the removal and sweep
// loops rely on that revisit.
//
// The list owns nothing: whoever unlinks an element decides whether to
// destroy it.
#ifndef PARVELA_CLASSFILE_CURSOR_LIST_H
#define PARVELA_CLASSFILE_CURSOR_LIST_H

class ListElement {
 public:
  virtual ~ListElement() = default;
  ListElement* next = nullptr;
};

class CursorList {
 public:
  CursorList() { clear(); }

  void clear() {
    cursor = nullptr;
    previous = nullptr;
    tail = nullptr;
    count = 0;
  }

  void append(ListElement* element) {
    if (tail == nullptr) {
      element->next = element;
    } else {
      element->next = tail->next;
      tail->next = element;
    }
    tail = element;
    ++count;
  }

  void rewind() {
    cursor = nullptr;
    previous = tail;
  }

  ListElement* next() {
    if (cursor == nullptr) {
      if (tail == nullptr) return nullptr;
      previous = tail;
      cursor = tail->next;
      return cursor;
    }
    if (cursor == tail) {
      cursor = nullptr;
      return nullptr;
    }
    previous = cursor;
    cursor = cursor->next;
    return cursor;
  }

  void removeCurrent() {
    --count;
    if (previous == cursor) {
      tail = previous = cursor = nullptr;
      return;
    }
    previous->next = cursor->next;
    if (cursor == tail) tail = previous;
    cursor = previous;
    if (cursor == tail) cursor = nullptr;
  }

  ListElement* head() const { return tail ? tail->next : nullptr; }

  // Visits every element without touching the scan position, starting at
  // the tail and going on with the head: the last element is examined first.
  template <typename Visit>
  ListElement* findDirect(Visit matches) const {
    if (tail == nullptr) return nullptr;
    ListElement* element = tail;
    do {
      if (matches(element)) return element;
      element = element->next;
    } while (element != tail);
    return nullptr;
  }

  ListElement* cursor;
  ListElement* previous;
  ListElement* tail;
  int count;
};

// Typed scan over a list whose elements are all of type T.
template <typename T>
T* nextOf(CursorList& list) {
  return static_cast<T*>(list.next());
}

// Range over a list for plain read-only walks that do not use the cursor.
template <typename T>
class ListRange {
 public:
  explicit ListRange(const CursorList& list) : list(list) {}
  class Iterator {
   public:
    Iterator(ListElement* element, ListElement* tail) : element(element), tail(tail) {}
    T* operator*() const { return static_cast<T*>(element); }
    Iterator& operator++() {
      element = element == tail ? nullptr : element->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return element != other.element; }

   private:
    ListElement* element;
    ListElement* tail;
  };
  Iterator begin() const { return Iterator(list.head(), list.tail); }
  Iterator end() const { return Iterator(nullptr, list.tail); }

 private:
  const CursorList& list;
};

template <typename T>
ListRange<T> elementsOf(const CursorList& list) {
  return ListRange<T>(list);
}

#endif
