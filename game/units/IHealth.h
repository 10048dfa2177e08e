// Something that can be hurt.
#pragma once

template <class T>
class IHealth {
  public:
    virtual ~IHealth() = default;
    virtual void TakeDamage(T damage) = 0;
};
