// The window runtime's sources join this library as they are written.
