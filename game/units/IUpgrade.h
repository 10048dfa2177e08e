// Something whose two main attributes can be raised.
#pragma once

template <class T>
class IUpgrade {
  public:
    virtual ~IUpgrade() = default;
    virtual void Upgrade(T attribute1, T attribute2) = 0;
};
