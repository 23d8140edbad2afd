class Spin:
    def FieldCheck(self):
        return {}
    def OnCreate(self, id):
        self.group = 0
        self.angle = 30.0
    def Update(self):
        if self.group == 0:
            world = GetWorldContainer()
            cube = world.FindByName('Cube') if world else None
            if cube is None:
                return
            self.group = EngineContainer.GetReservedComponent(cube.UID, COMPONENT_TRANSFORMGROUP)
            if self.group == 0:
                return
        self.angle = (self.angle + 2.0) % 360.0
        rotation = '0,%g,0' % self.angle
        ComponentBase(self.group).SetProperty('Transform', -1, 'Rotation', 0, rotation)
    def OnEnable(self):
        pass
    def OnDisable(self):
        pass
    def OnDestroy(self):
        pass
    def OnMessage(self, name, value, a, b):
        pass
